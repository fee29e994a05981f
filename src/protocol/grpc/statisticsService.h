// The gRPC face of Server: decodes each call's request, runs the Server operation and turns
// its result into the response or a status. Thread-safe as far as Server is.
//
// Requests are read through the streamed-unary form of the generated service so that an
// undecodable payload is answered by us, with status INTERNAL and a message that begins
// "grpc: error unmarshalling request: ", instead of the library's own text.
#pragma once

#include <memory>
#include <string>

#include "absl/status/status.h"
#include "answers/answers.h"
#include "grpcpp/grpcpp.h"
#include "metrics/callMetrics.h"
#include "server/zarvelService.h"
#include "statistic.grpc.pb.h"

namespace protocol::grpc {

// OK stays OK; a method that is not served yet keeps UNIMPLEMENTED; a request refused before any
// query (INVALID_ARGUMENT) keeps its code; every other error becomes UNKNOWN with the error's
// text (never the code name), cut to fit the trailers (statusMessage.h). Database failures
// arrive here as UNKNOWN already.
::grpc::Status ToGrpcStatus(const absl::Status& status);

// The code's name as gRPC writes it: OK, INVALID_ARGUMENT, UNKNOWN...
std::string StatusCodeName(::grpc::StatusCode code);

class StatisticsService final : public Statistics::StreamedUnaryService {
 public:
  // `calls`, when not null, counts every call; `answers`, when not null, shares answers between
  // identical calls.
  explicit StatisticsService(std::shared_ptr<const server::Server> server,
                             std::shared_ptr<metrics::CallMetrics> calls = nullptr,
                             std::shared_ptr<answers::Answers> answers = nullptr)
      : server_(std::move(server)), calls_(std::move(calls)), answers_(std::move(answers)) {}

  ::grpc::Status StreamedGetRadiusCountValue(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<ApDomainTimeActionValue, DoubleResponse>* stream) override;
  ::grpc::Status StreamedGetRadiusKeyValueDiagram(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<ApDomainTimeActionDiagram, GraphResponse>* stream) override;
  ::grpc::Status StreamedRetrieveTimeStatistic(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<FunctionParam, StatisticResponse>* stream) override;
  ::grpc::Status StreamedRetrieveAPDomainTimeStatistics(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<DomainTreeWithSsid, ApDomainStatisticResponse>* stream) override;
  ::grpc::Status StreamedRetrieveApTimeStatistics(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<DomainTimeSsid, ApStatisticsResponse>* stream) override;
  ::grpc::Status StreamedRetrieveGuestStatistics(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<Ssid, GuestStatisticResponse>* stream) override;
  ::grpc::Status StreamedRetrieveRadiusSSIDGroupStatistics(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<DomainTime, SsidStatisticResponse>* stream) override;
  ::grpc::Status StreamedRetrieveRadiusUserAccountsTimeStatistics(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<UserDomainTimePage, AccountStatisticsResponse>* stream) override;
  ::grpc::Status StreamedRetrieveTodayUsersCount(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<SsidDomain, BigIntegerResponse>* stream) override;
  ::grpc::Status StreamedRetrieveTodayTraffic(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<SsidDomain, BigIntegerResponse>* stream) override;
  ::grpc::Status StreamedRetrieveRadiusUserAccountTimeStatistics(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<UserDomain, AccountStatisticResponse>* stream) override;
  ::grpc::Status StreamedGetTopActiveUsers(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<DomainWithCategory, TopActiveUsersResponse>* stream) override;
  ::grpc::Status StreamedRetrieveUserSessions(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<UserSessionRequest, UserSessionResponse>* stream) override;
  ::grpc::Status StreamedRetrieveDomainSsidTypeStatistic(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<DomainSsidTypeStatRequest, DomainSsidTypeStatResponse>* stream)
      override;
  ::grpc::Status StreamedGetVersion(
      ::grpc::ServerContext* ctx,
      ::grpc::ServerUnaryStreamer<google::protobuf::Empty, VersionResponse>* stream) override;

 private:
  std::shared_ptr<const server::Server> server_;
  std::shared_ptr<metrics::CallMetrics> calls_;
  std::shared_ptr<answers::Answers> answers_;
};

}  // namespace protocol::grpc
