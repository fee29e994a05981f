/*
 * Calls any unary method knowing only its descriptor, with no generated stub. The request message
 * is serialized into a gRPC byte buffer and sent through the generic stub, and the caller's thread
 * waits on a promise that the completion callback fulfils. The bytes received are then parsed into
 * a fresh message of the method's output type. Context, buffers and promise live on this stack
 * frame, so the function must not return before the callback has run.
 */
#include "cli/unaryCall.h"

#include <future>
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "grpcpp/generic/generic_stub.h"

namespace zarvel::cli {
namespace {

// Joins the slices in order, because a received message may be split over several and the parser
// here wants one contiguous string.
std::string Bytes(const grpc::ByteBuffer& buffer) {
  std::vector<grpc::Slice> slices;
  std::string out;
  if (!buffer.Dump(&slices).ok()) return out;
  for (const grpc::Slice& s : slices) out.append(reinterpret_cast<const char*>(s.begin()), s.size());
  return out;
}

}  // namespace

absl::StatusOr<std::unique_ptr<google::protobuf::Message>> UnaryCall(
    const std::shared_ptr<grpc::Channel>& channel, const google::protobuf::MethodDescriptor& method,
    const google::protobuf::Message& request,
    std::optional<std::chrono::duration<double>> timeout) {
  grpc::ClientContext context;
  if (timeout.has_value()) {
    // The floating-point seconds are cast to whole microseconds, since the clock's time points
    // count in integers: 0.25 becomes 250000 microseconds.
    context.set_deadline(std::chrono::system_clock::now() +
                         std::chrono::duration_cast<std::chrono::microseconds>(*timeout));
  }
  std::string requestBytes;
  if (!request.SerializeToString(&requestBytes)) {
    return absl::InvalidArgumentError(
        absl::StrCat("the request ", method.input_type()->full_name(), " does not serialize"));
  }
  grpc::Slice slice(requestBytes);
  grpc::ByteBuffer requestBuffer(&slice, 1);
  grpc::ByteBuffer responseBuffer;
  // The generic stub has only the callback form of a unary call; waiting on its result keeps
  // this function blocking like the generated stubs.
  std::promise<grpc::Status> done;
  grpc::GenericStub stub(channel);
  // gRPC addresses a method as "/package.Service/Method"; full_name() supplies the package along
  // with the service name.
  stub.UnaryCall(&context, absl::StrCat("/", method.service()->full_name(), "/", method.name()),
                 grpc::StubOptions(), &requestBuffer, &responseBuffer,
                 [&done](grpc::Status status) { done.set_value(std::move(status)); });
  // Blocks until the callback has delivered the status; only after that may the response buffer be
  // read.
  grpc::Status status = done.get_future().get();
  if (!status.ok()) {
    return absl::Status(static_cast<absl::StatusCode>(status.error_code()), status.error_message());
  }
  // The generated factory knows the message types compiled into the program. The prototype stays
  // the factory's property, while New() yields an empty message that the caller owns.
  const google::protobuf::Message* prototype =
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(method.output_type());
  std::unique_ptr<google::protobuf::Message> response(prototype->New());
  if (!response->ParseFromString(Bytes(responseBuffer))) {
    return absl::DataLossError(absl::StrCat("the answer of ", method.name(),
                                            " does not decode as ",
                                            method.output_type()->full_name()));
  }
  return response;
}

}  // namespace zarvel::cli
