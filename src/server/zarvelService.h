// Server: the fifteen operations of the gRPC service Statistics. Each takes the call's context
// and the decoded request and returns the response or an error value; the gRPC glue in
// protocol/grpc turns an error into status UNKNOWN with its text.
//
// Built once at start-up and never changed afterwards, so every operation may run on many
// threads at once; the only shared state below it is the connection pools, which are
// thread-safe.
#pragma once

#include <memory>
#include <string>

#include "absl/status/statusor.h"
#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "dao/stat/StatDao.h"
#include "db/common/admission.h"
#include "google/protobuf/empty.pb.h"
#include "statistic.pb.h"

namespace grpc {
class ServerContext;
}

namespace server {

class Server {
 public:
  Server(std::shared_ptr<const dao::AcctDao> acctDao, std::shared_ptr<const dao::StatDao> statDao,
         std::shared_ptr<const dao::MixedDao> mixedDao, std::string version,
         std::shared_ptr<db::Admission> heavyCalls = nullptr)
      : AcctDao(std::move(acctDao)),
        StatDao(std::move(statDao)),
        MixedDao(std::move(mixedDao)),
        version(std::move(version)),
        HeavyCalls(std::move(heavyCalls)) {}

  absl::StatusOr<DoubleResponse> GetRadiusCountValue(grpc::ServerContext* ctx,
                                                     const ApDomainTimeActionValue& req) const;
  absl::StatusOr<GraphResponse> GetRadiusKeyValueDiagram(grpc::ServerContext* ctx,
                                                         const ApDomainTimeActionDiagram& req) const;
  absl::StatusOr<StatisticResponse> RetrieveTimeStatistic(grpc::ServerContext* ctx,
                                                          const FunctionParam& req) const;
  absl::StatusOr<ApDomainStatisticResponse> RetrieveAPDomainTimeStatistics(
      grpc::ServerContext* ctx, const DomainTreeWithSsid& req) const;
  absl::StatusOr<ApStatisticsResponse> RetrieveApTimeStatistics(grpc::ServerContext* ctx,
                                                                const DomainTimeSsid& req) const;
  absl::StatusOr<GuestStatisticResponse> RetrieveGuestStatistics(grpc::ServerContext* ctx,
                                                                 const Ssid& req) const;
  absl::StatusOr<SsidStatisticResponse> RetrieveRadiusSSIDGroupStatistics(
      grpc::ServerContext* ctx, const DomainTime& req) const;
  absl::StatusOr<AccountStatisticsResponse> RetrieveRadiusUserAccountsTimeStatistics(
      grpc::ServerContext* ctx, const UserDomainTimePage& req) const;
  absl::StatusOr<BigIntegerResponse> RetrieveTodayUsersCount(grpc::ServerContext* ctx,
                                                             const SsidDomain& req) const;
  absl::StatusOr<BigIntegerResponse> RetrieveTodayTraffic(grpc::ServerContext* ctx,
                                                          const SsidDomain& req) const;
  absl::StatusOr<AccountStatisticResponse> RetrieveRadiusUserAccountTimeStatistics(
      grpc::ServerContext* ctx, const UserDomain& req) const;
  absl::StatusOr<TopActiveUsersResponse> GetTopActiveUsers(grpc::ServerContext* ctx,
                                                           const DomainWithCategory& req) const;
  absl::StatusOr<UserSessionResponse> RetrieveUserSessions(grpc::ServerContext* ctx,
                                                           const UserSessionRequest& req) const;
  absl::StatusOr<DomainSsidTypeStatResponse> RetrieveDomainSsidTypeStatistic(
      grpc::ServerContext* ctx, const DomainSsidTypeStatRequest& req) const;
  absl::StatusOr<VersionResponse> GetVersion(grpc::ServerContext* ctx,
                                             const google::protobuf::Empty& req) const;

  const std::shared_ptr<const dao::AcctDao> AcctDao;
  const std::shared_ptr<const dao::StatDao> StatDao;
  const std::shared_ptr<const dao::MixedDao> MixedDao;
  const std::string version;
  // The turns of the heavy calls (heavyCalls.h), taken before their first query and held until
  // they answer; null: no limit.
  const std::shared_ptr<db::Admission> HeavyCalls;

 private:
  // A turn when `heavy`, else an empty slot at once.
  absl::StatusOr<db::Admission::Slot> WaitHeavyTurn(bool heavy) const {
    return db::WaitTurn(heavy ? HeavyCalls.get() : nullptr);
  }
};

}  // namespace server
