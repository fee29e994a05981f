#include "protocol/grpc/statisticsService.h"

#include <chrono>
#include <string>

#include "absl/status/status.h"
#include "db/common/callScope.h"
#include "logging/logging.h"
#include "protocol/grpc/callerWaits.h"
#include "protocol/grpc/sharedAnswers.h"
#include "protocol/grpc/statisticsMethods.h"
#include "protocol/grpc/statusMessage.h"

namespace protocol::grpc {
namespace {

constexpr char kUnmarshalError[] =
    "grpc: error unmarshalling request: cannot parse invalid wire-format data";

// The caller still waits while it has not cancelled the call and its deadline has not passed.
// gRPC marks a call cancelled at its deadline as well, so the deadline is asked first (and a
// cancel just before it counts as the deadline, callerWaits.h): the reason logged is then the
// one the caller was given.
db::CallScope::Check CallerStillWaits(const ::grpc::ServerContext& ctx) {
  return [&ctx]() -> absl::Status {
    return CallerWaits(std::chrono::system_clock::now(), ctx.deadline(), ctx.IsCancelled());
  };
}

// A call stopped because its caller had gone ends with the stop's code, whatever the operation
// made of the refused query: the caller already has its own status, so this is only what the
// log and the call counts show. Not an error of the service, hence info.
::grpc::Status Abandoned(const char* name, const absl::Status& stopped) {
  logging::Info("Call stopped before its next query: the caller no longer waits",
                {{"method", name}, {"reason", stopped}});
  return ::grpc::Status(static_cast<::grpc::StatusCode>(stopped.code()), std::string(stopped.message()));
}

// One call: decode, run, answer; counted when metrics are on.
template <class Req, class Resp>
::grpc::Status Serve(const server::Server& server, Method<Req, Resp> method, const char* name,
                     metrics::CallMetrics* calls, answers::Answers* answers, ::grpc::ServerContext* ctx,
                     ::grpc::ServerUnaryStreamer<Req, Resp>* stream) {
  metrics::CallMetrics::Call call = metrics::StartCall(calls, name, "grpc");
  Req request;
  if (!stream->Read(&request)) {
    call.Finish(StatusCodeName(::grpc::StatusCode::INTERNAL));
    return ::grpc::Status(::grpc::StatusCode::INTERNAL, kUnmarshalError);
  }
  db::CallScope scope(CallerStillWaits(*ctx));
  absl::StatusOr<Resp> result = AnswerCall(server, answers, method, name, ctx, request);
  ::grpc::Status status = scope.Stopped().ok() ? ToGrpcStatus(result.status()) : Abandoned(name, scope.Stopped());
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
  return ::grpc::Status(code, FitStatusMessage(std::string(status.message())));
}

std::string StatusCodeName(::grpc::StatusCode code) {
  // gRPC and Abseil number their codes alike, and Abseil names them as gRPC does.
  return absl::StatusCodeToString(static_cast<absl::StatusCode>(code));
}

#define ZARVEL_SERVE(NAME, REQ, RESP)                                                                  \
  ::grpc::Status StatisticsService::Streamed##NAME(                                                    \
      ::grpc::ServerContext* ctx, ::grpc::ServerUnaryStreamer<REQ, RESP>* stream) {                    \
    return Serve<REQ, RESP>(*server_, &server::Server::NAME, #NAME, calls_.get(), answers_.get(), ctx, \
                            stream);                                                                   \
  }

ZARVEL_STATISTICS_METHODS(ZARVEL_SERVE)

#undef ZARVEL_SERVE

}  // namespace protocol::grpc
