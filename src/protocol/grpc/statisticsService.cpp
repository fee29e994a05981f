#include "protocol/grpc/statisticsService.h"

#include <exception>
#include <string>

#include "logging/logging.h"

namespace protocol::grpc {
namespace {

constexpr char kUnmarshalError[] =
    "grpc: error unmarshalling request: cannot parse invalid wire-format data";

template <class Req, class Resp>
using Method = absl::StatusOr<Resp> (server::Server::*)(::grpc::ServerContext*, const Req&) const;

// One call: decode, run, answer. A fault that escapes a method ends only this call: it is
// logged and answered as UNKNOWN with its text, so a bug stays visible.
template <class Req, class Resp>
::grpc::Status Serve(const server::Server& server, Method<Req, Resp> method, const char* name,
                     ::grpc::ServerContext* ctx, ::grpc::ServerUnaryStreamer<Req, Resp>* stream) {
  Req request;
  if (!stream->Read(&request)) {
    return ::grpc::Status(::grpc::StatusCode::INTERNAL, kUnmarshalError);
  }
  absl::StatusOr<Resp> result;
  try {
    result = (server.*method)(ctx, request);
  } catch (const std::exception& e) {
    logging::Error("Unexpected fault in call", {{"method", name}, {"error", e.what()}});
    return ::grpc::Status(::grpc::StatusCode::UNKNOWN, e.what());
  } catch (...) {
    logging::Error("Unexpected fault in call", {{"method", name}});
    return ::grpc::Status(::grpc::StatusCode::UNKNOWN, "unexpected fault");
  }
  if (!result.ok()) return ToGrpcStatus(result.status());
  // A failed write means the caller has gone; there is no one left to tell.
  stream->Write(*result);
  return ::grpc::Status::OK;
}

}  // namespace

::grpc::Status ToGrpcStatus(const absl::Status& status) {
  if (status.ok()) return ::grpc::Status::OK;
  ::grpc::StatusCode code = ::grpc::StatusCode::UNKNOWN;
  if (status.code() == absl::StatusCode::kUnimplemented) code = ::grpc::StatusCode::UNIMPLEMENTED;
  if (status.code() == absl::StatusCode::kInvalidArgument) code = ::grpc::StatusCode::INVALID_ARGUMENT;
  return ::grpc::Status(code, std::string(status.message()));
}

#define ZARVEL_SERVE(NAME, REQ, RESP)                                                          \
  ::grpc::Status StatisticsService::Streamed##NAME(                                            \
      ::grpc::ServerContext* ctx, ::grpc::ServerUnaryStreamer<REQ, RESP>* stream) {            \
    return Serve<REQ, RESP>(*server_, &server::Server::NAME, #NAME, ctx, stream);              \
  }

ZARVEL_SERVE(GetRadiusCountValue, ApDomainTimeActionValue, DoubleResponse)
ZARVEL_SERVE(GetRadiusKeyValueDiagram, ApDomainTimeActionDiagram, GraphResponse)
ZARVEL_SERVE(RetrieveTimeStatistic, FunctionParam, StatisticResponse)
ZARVEL_SERVE(RetrieveAPDomainTimeStatistics, DomainTreeWithSsid, ApDomainStatisticResponse)
ZARVEL_SERVE(RetrieveApTimeStatistics, DomainTimeSsid, ApStatisticsResponse)
ZARVEL_SERVE(RetrieveGuestStatistics, Ssid, GuestStatisticResponse)
ZARVEL_SERVE(RetrieveRadiusSSIDGroupStatistics, DomainTime, SsidStatisticResponse)
ZARVEL_SERVE(RetrieveRadiusUserAccountsTimeStatistics, UserDomainTimePage,
             AccountStatisticsResponse)
ZARVEL_SERVE(RetrieveTodayUsersCount, SsidDomain, BigIntegerResponse)
ZARVEL_SERVE(RetrieveTodayTraffic, SsidDomain, BigIntegerResponse)
ZARVEL_SERVE(RetrieveRadiusUserAccountTimeStatistics, UserDomain, AccountStatisticResponse)
ZARVEL_SERVE(GetTopActiveUsers, DomainWithCategory, TopActiveUsersResponse)
ZARVEL_SERVE(RetrieveUserSessions, UserSessionRequest, UserSessionResponse)
ZARVEL_SERVE(RetrieveDomainSsidTypeStatistic, DomainSsidTypeStatRequest, DomainSsidTypeStatResponse)
ZARVEL_SERVE(GetVersion, google::protobuf::Empty, VersionResponse)

#undef ZARVEL_SERVE

}  // namespace protocol::grpc
