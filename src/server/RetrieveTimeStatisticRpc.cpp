#include <variant>

#include "absl/strings/str_cat.h"
#include "logging/logging.h"
#include "server/daoOf.h"
#include "server/dispatchTables.h"
#include "server/heavyCalls.h"
#include "server/timeStatisticCalls.h"
#include "server/timeStatisticRange.h"
#include "server/timeStatisticShapers.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

using F = FunctionParam;
using dao::AcctDao;
using dao::MixedDao;
using dao::StatDao;
using series::ByNas;
using series::ByNasTraffic;
using series::ByNasUpdate;
using series::ByReturnPeriod;
using series::ByUpdate;
using series::Common;
using series::Shaped;

constexpr TimeStatisticRow kRows[] = {
    {F::SESSTIME_RADIUS_STAT, Shaped{&sesTimeStat}},
    {F::TRAFFIC_RADIUS_STAT, Shaped{[](const ParamsMap& params, const dao::Buckets& buckets, const AcctDao& acct) {
       return trafficStat(params, buckets, acct, false);
     }}},
    {F::TRAFFIC_RADIUS_STAT_DASHBOARD_STRICT,
     Shaped{[](const ParamsMap& params, const dao::Buckets& buckets, const AcctDao& acct) {
       return trafficStat(params, buckets, acct, true);
     }}},
    {F::USER_RADIUS_STAT, Shaped{&userStat}},
    {F::USER_RADIUS_PRESENT, Shaped{&userPresentStat}},
    {F::CLIENT_RADIUS_PRESENT, Shaped{&clientsPresentStat}},
    {F::COMMON_RADIUS_STATISTIC, Common{}},
    {F::TOTAL_ONLINE_USERS_TIME_STAT, ByNas<AcctDao>{&AcctDao::GetTotalOnlineUsersTimeStat}},
    {F::TOTAL_CREATED_USERS_TIME_STAT, ByNasUpdate<StatDao>{&StatDao::GetTotalRadstatUsersTimeStat, false}},
    {F::TOTAL_UPDATED_USERS_TIME_STAT, ByNasUpdate<StatDao>{&StatDao::GetTotalRadstatUsersTimeStat, true}},
    {F::TOTAL_SESSION_TIME_STAT, ByNas<AcctDao>{&AcctDao::GetTotalSessionTimeStat}},
    {F::TOTAL_TRAFFIC_TIME_STAT, ByNasTraffic<AcctDao>{&AcctDao::GetTotalTrafficTimeStat}},
    {F::TOTAL_USER_RETURN_TIME_STAT, ByReturnPeriod<MixedDao>{&MixedDao::GetTotalUserReturnTimeStat}},
    {F::TOTAL_AUTH_TYPE_TIME_STAT, ByUpdate<StatDao>{&StatDao::GetTotalAuthTypeTimeStat, false}},
};

}  // namespace

std::span<const TimeStatisticRow> TimeStatisticRows() { return kRows; }

absl::StatusOr<StatisticResponse> Server::RetrieveTimeStatistic(grpc::ServerContext*, const FunctionParam& req) const {
  const series::SeriesRequest q = series::ReadSeriesRequest(req);
  const TimeStatisticRow* row = FindRow(TimeStatisticRows(), req.function());
  if (row == nullptr) return unsupportedAction();
  const bool walksBuckets =
      std::visit([](const auto& call) { return std::decay_t<decltype(call)>::kWalksBuckets; }, row->call);
  // Walked once, here: the check counts the buckets by walking them, and the dao takes them.
  dao::Buckets buckets;
  if (walksBuckets) {
    absl::StatusOr<dao::Buckets> walked = CheckSeriesStep(q.givenStep, q.startDate, q.stopDate, q.step);
    if (!walked.ok()) return walked.status();
    buckets = *std::move(walked);
  }

  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  // The debug record of a total series: the function's name and what it is called with.
  if (series::Fields fields = std::visit([&](const auto& call) { return call.Logged(q); }, row->call)) {
    logging::Fields all = {
        {"startDate", q.startDate}, {"stopDate", q.stopDate}, {"step", q.step}, {"apDomain", q.apDomain}};
    for (logging::Field& f : *fields) all.push_back(std::move(f));
    logging::Debug(absl::StrCat(F::Function_Name(row->action), " with params: "), std::move(all));
  }
  absl::StatusOr<StatisticResponse> response =
      std::visit([&](const auto& call) { return CallWithDao(call, *this, q, buckets); }, row->call);
  if (!response.ok()) return daoFailure(response.status());
  return response;
}

}  // namespace server
