/*
 * Sends bytes through gRPC's generic stub, which needs no generated message types, and blocks
 * until the call's callback delivers the status.
 */
#include "support/rawCall.h"

#include <chrono>
#include <future>
#include <vector>

#include "grpcpp/generic/generic_stub.h"

namespace testsupport {

grpc::Status RawCall(const std::shared_ptr<grpc::Channel>& channel, const std::string& method,
                     const std::string& requestBytes, std::string* responseBytes) {
  grpc::GenericStub stub(channel);
  grpc::ClientContext ctx;
  // A server that never answers ends the call with a deadline error after 20 seconds instead of
  // hanging the test.
  ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(20));
  grpc::Slice slice(requestBytes);
  grpc::ByteBuffer request(&slice, 1);
  grpc::ByteBuffer response;
  std::promise<grpc::Status> done;
  stub.UnaryCall(&ctx, method, grpc::StubOptions(), &request, &response,
                 [&done](grpc::Status s) { done.set_value(std::move(s)); });
  // Waiting here also keeps ctx, request, response and done alive until the callback has run.
  grpc::Status status = done.get_future().get();
  if (status.ok() && responseBytes != nullptr) {
    std::vector<grpc::Slice> slices;
    (void)response.Dump(&slices);
    // Old content is replaced only on success; after a failed call the caller's string is
    // untouched.
    responseBytes->clear();
    for (const auto& s : slices) responseBytes->append(reinterpret_cast<const char*>(s.begin()), s.size());
  }
  return status;
}

}  // namespace testsupport
