#include "protocol/grpc/statisticsService.h"

#include <string>

#include "absl/status/status.h"
#include "protocol/grpc/callServer.h"
#include "protocol/grpc/statisticsMethods.h"

namespace protocol::grpc {
namespace {

constexpr char kUnmarshalError[] =
    "grpc: error unmarshalling request: cannot parse invalid wire-format data";

// One call: decode, run, answer; counted when metrics are on.
template <class Req, class Resp>
::grpc::Status Serve(const server::Server& server, Method<Req, Resp> method, const char* name,
                     metrics::CallMetrics* calls, ::grpc::ServerContext* ctx,
                     ::grpc::ServerUnaryStreamer<Req, Resp>* stream) {
  metrics::CallMetrics::Call call = metrics::StartCall(calls, name, "grpc");
  Req request;
  if (!stream->Read(&request)) {
    call.Finish(StatusCodeName(::grpc::StatusCode::INTERNAL));
    return ::grpc::Status(::grpc::StatusCode::INTERNAL, kUnmarshalError);
  }
  absl::StatusOr<Resp> result = CallServer(server, method, name, ctx, request);
  ::grpc::Status status = ToGrpcStatus(result.status());
  // A failed write means the caller has gone; there is no one left to tell.
  if (status.ok()) stream->Write(*result);
  call.Finish(StatusCodeName(status.error_code()));
  return status;
}

}  // namespace

::grpc::Status ToGrpcStatus(const absl::Status& status) {
  if (status.ok()) return ::grpc::Status::OK;
  ::grpc::StatusCode code = ::grpc::StatusCode::UNKNOWN;
  if (status.code() == absl::StatusCode::kUnimplemented) code = ::grpc::StatusCode::UNIMPLEMENTED;
  if (status.code() == absl::StatusCode::kInvalidArgument) code = ::grpc::StatusCode::INVALID_ARGUMENT;
  return ::grpc::Status(code, std::string(status.message()));
}

std::string StatusCodeName(::grpc::StatusCode code) {
  // gRPC and Abseil number their codes alike, and Abseil names them as gRPC does.
  return absl::StatusCodeToString(static_cast<absl::StatusCode>(code));
}

#define ZARVEL_SERVE(NAME, REQ, RESP)                                                          \
  ::grpc::Status StatisticsService::Streamed##NAME(                                            \
      ::grpc::ServerContext* ctx, ::grpc::ServerUnaryStreamer<REQ, RESP>* stream) {            \
    return Serve<REQ, RESP>(*server_, &server::Server::NAME, #NAME, calls_.get(), ctx, stream); \
  }

ZARVEL_STATISTICS_METHODS(ZARVEL_SERVE)

#undef ZARVEL_SERVE

}  // namespace protocol::grpc
