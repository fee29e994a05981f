#include <variant>

#include "server/daoOf.h"
#include "server/dashboardCalls.h"
#include "server/dashboardRequest.h"
#include "server/dispatchTables.h"
#include "server/heavyCalls.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

using A = ApDomainTimeActionValue;
using dao::AcctDao;
using dao::MixedDao;
using dashboard::ByColumn;
using dashboard::ByNas;
using dashboard::ByNasColumn;
using dashboard::ByNasReturnPeriod;
using dashboard::ByReturnPeriod;
using enum dashboard::Measure;

constexpr CountValueRow kRows[] = {
    {A::TOTAL_UNIQUE_USERS_AT_RADACCT, ByNas<AcctDao, double>{&AcctDao::GetTotalUniqueUsersAtRadacct}},
    {A::TOTAL_UNIQUE_USERS_RETURNED, ByNasReturnPeriod<MixedDao, double>{&MixedDao::GetTotalUniqueUsersReturned}},
    {A::UNIQUE_MACS_AT_RADACCT, ByNas<AcctDao, double>{&AcctDao::GetUniqueMacsAtRadacct}},
    {A::TOTAL_TRAFFIC, ByNasColumn<AcctDao, double>{&AcctDao::GetSummValue, kTraffic}},
    {A::AVERAGE_SESSION_TRAFFIC, ByColumn<AcctDao, double>{&AcctDao::GetAverageValue, kTraffic}},
    {A::AVERAGE_USER_TRAFFIC_PER_HOUR, ByColumn<AcctDao, double>{&AcctDao::GetAverageUserValuePerHour, kTraffic}},
    {A::AVERAGE_USER_TRAFFIC_PER_DAY, ByNasColumn<AcctDao, double>{&AcctDao::GetAverageUserValuePerDay, kTraffic}},
    {A::AVERAGE_SESSION_TIME, ByColumn<AcctDao, double>{&AcctDao::GetAverageValue, kSessionTime}},
    {A::AVERAGE_USER_TIME_PER_HOUR, ByColumn<AcctDao, double>{&AcctDao::GetAverageUserValuePerHour, kSessionTime}},
    {A::AVERAGE_USER_TIME_PER_DAY, ByNasColumn<AcctDao, double>{&AcctDao::GetAverageUserValuePerDay, kSessionTime}},
    {A::TOTAL_USER_MAYBE_RETURN, ByReturnPeriod<AcctDao, double>{&AcctDao::GetTotalUserMaybeReturn}},
    {A::TOTAL_USER_RETURN, ByReturnPeriod<MixedDao, double>{&MixedDao::GetTotalUserReturn}},
    {A::AVERAGE_USER_RETURN_PER_DAY, ByReturnPeriod<MixedDao, double>{&MixedDao::GetAverageUserReturnPerDay}},
};

}  // namespace

std::span<const CountValueRow> CountValueRows() { return kRows; }

absl::StatusOr<DoubleResponse> Server::GetRadiusCountValue(grpc::ServerContext*,
                                                           const ApDomainTimeActionValue& req) const {
  const DashboardRequest r = ReadDashboardRequest(req);
  const CountValueRow* row = FindRow(CountValueRows(), req.action());
  if (row == nullptr) return unsupportedAction();

  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  dashboard::CallFields fields = std::visit([&](const auto& call) { return call.Fields(r); }, row->call);
  LogDashboardCall(A::Action_Name(row->action), r, std::move(fields.middle), std::move(fields.after));
  absl::StatusOr<double> value =
      std::visit([&](const auto& call) { return CallWithDao(call, *this, r); }, row->call);
  if (!value.ok()) return daoFailure(value.status());
  DoubleResponse response;
  response.set_value(*value);
  return response;
}

}  // namespace server
