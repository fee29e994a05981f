// Methods whose statistics are not served yet. Each answers UNIMPLEMENTED until its own file
// replaces it here.
#include "absl/status/status.h"
#include "server/constants.h"
#include "server/zarvelService.h"

namespace server {
namespace {

absl::Status NotImplemented() { return absl::UnimplementedError(kNotImplementedYet); }

}  // namespace

absl::StatusOr<DoubleResponse> Server::GetRadiusCountValue(grpc::ServerContext*,
                                                           const ApDomainTimeActionValue&) const {
  return NotImplemented();
}

absl::StatusOr<GraphResponse> Server::GetRadiusKeyValueDiagram(
    grpc::ServerContext*, const ApDomainTimeActionDiagram&) const {
  return NotImplemented();
}

absl::StatusOr<StatisticResponse> Server::RetrieveTimeStatistic(grpc::ServerContext*,
                                                                const FunctionParam&) const {
  return NotImplemented();
}

absl::StatusOr<ApDomainStatisticResponse> Server::RetrieveAPDomainTimeStatistics(
    grpc::ServerContext*, const DomainTreeWithSsid&) const {
  return NotImplemented();
}

absl::StatusOr<ApStatisticsResponse> Server::RetrieveApTimeStatistics(grpc::ServerContext*,
                                                                      const DomainTimeSsid&) const {
  return NotImplemented();
}

absl::StatusOr<SsidStatisticResponse> Server::RetrieveRadiusSSIDGroupStatistics(
    grpc::ServerContext*, const DomainTime&) const {
  return NotImplemented();
}

absl::StatusOr<AccountStatisticsResponse> Server::RetrieveRadiusUserAccountsTimeStatistics(
    grpc::ServerContext*, const UserDomainTimePage&) const {
  return NotImplemented();
}

absl::StatusOr<AccountStatisticResponse> Server::RetrieveRadiusUserAccountTimeStatistics(
    grpc::ServerContext*, const UserDomain&) const {
  return NotImplemented();
}

absl::StatusOr<TopActiveUsersResponse> Server::GetTopActiveUsers(grpc::ServerContext*,
                                                                 const DomainWithCategory&) const {
  return NotImplemented();
}

absl::StatusOr<UserSessionResponse> Server::RetrieveUserSessions(grpc::ServerContext*,
                                                                 const UserSessionRequest&) const {
  return NotImplemented();
}

absl::StatusOr<DomainSsidTypeStatResponse> Server::RetrieveDomainSsidTypeStatistic(
    grpc::ServerContext*, const DomainSsidTypeStatRequest&) const {
  return NotImplemented();
}

}  // namespace server
