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

using A = ApDomainTimeActionDiagram;
using Items = DiagramItems;
using dao::AcctDao;
using dao::MixedDao;
using dao::RadstatGroupColumn;
using dao::StatDao;
using dashboard::ByColumn;
using dashboard::ByNas;
using dashboard::ByNasColumn;
using dashboard::ByNasUpdate;
using dashboard::ByReturnPeriod;
using dashboard::GroupBy;
using enum dashboard::Measure;

constexpr DiagramRow kRows[] = {
    {A::AVERAGE_ONLINE_USERS_BY_DAY_OF_WEEK, ByNas<AcctDao, Items>{&AcctDao::GetAverageOnlineUsersByDayOfWeek}},
    {A::AVERAGE_ONLINE_USERS_BY_HOUR_OF_DAY, ByNas<AcctDao, Items>{&AcctDao::GetAverageOnlineUsersByHourOfDay}},
    {A::AVERAGE_CREATED_USERS_BY_DAY_OF_WEEK,
     ByNasUpdate<StatDao, Items>{&StatDao::GetAverageRadstatUsersByDayOfWeek, false}},
    {A::AVERAGE_UPDATED_USERS_BY_DAY_OF_WEEK,
     ByNasUpdate<StatDao, Items>{&StatDao::GetAverageRadstatUsersByDayOfWeek, true}},
    {A::AVERAGE_CREATED_USERS_BY_HOUR_OF_DAY,
     ByNasUpdate<StatDao, Items>{&StatDao::GetAverageRadstatUsersByHourOfDay, false}},
    {A::AVERAGE_UPDATED_USERS_BY_HOUR_OF_DAY,
     ByNasUpdate<StatDao, Items>{&StatDao::GetAverageRadstatUsersByHourOfDay, true}},
    {A::TOTAL_CREATED_USERS_BY_DEV_TYPE, GroupBy{RadstatGroupColumn::kDevType, "dev_type", false}},
    {A::TOTAL_UPDATED_USERS_BY_DEV_TYPE, GroupBy{RadstatGroupColumn::kDevType, "dev_type", true}},
    {A::TOTAL_CREATED_USERS_BY_OS, GroupBy{RadstatGroupColumn::kDevOs, "dev_os", false}},
    {A::TOTAL_UPDATED_USERS_BY_OS, GroupBy{RadstatGroupColumn::kDevOs, "dev_os", true}},
    {A::TOTAL_CREATED_USERS_BY_BROWSER, GroupBy{RadstatGroupColumn::kDevBrowser, "dev_browser", false}},
    {A::TOTAL_UPDATED_USERS_BY_BROWSER, GroupBy{RadstatGroupColumn::kDevBrowser, "dev_browser", true}},
    {A::TOTAL_CREATED_USERS_BY_VENDOR, GroupBy{RadstatGroupColumn::kDevVendor, "dev_vendor", false}},
    {A::TOTAL_UPDATED_USERS_BY_VENDOR, GroupBy{RadstatGroupColumn::kDevVendor, "dev_vendor", true}},
    {A::TOTAL_CREATED_USERS_BY_LANGUAGE, GroupBy{RadstatGroupColumn::kPortalLang, "portal_lang", false}},
    {A::TOTAL_UPDATED_USERS_BY_LANGUAGE, GroupBy{RadstatGroupColumn::kPortalLang, "portal_lang", true}},
    {A::TOTAL_USER_BY_AUTH_TYPE, GroupBy{RadstatGroupColumn::kAuthType, "auth_type", false}},
    {A::TOTAL_UPDATED_USER_BY_AUTH_TYPE, GroupBy{RadstatGroupColumn::kAuthType, "auth_type", true}},
    {A::AVERAGE_SESSIONS_BY_DAY_OF_WEEK, ByNas<AcctDao, Items>{&AcctDao::GetAverageSessionByDayOfWeek}},
    {A::AVERAGE_SESSIONS_BY_HOUR_OF_DAY, ByNas<AcctDao, Items>{&AcctDao::GetAverageSessionByHourOfDay}},
    {A::TOP_TOTAL_SESSIONS_BY_APDOMAIN, ByNas<AcctDao, Items>{&AcctDao::GetTopTotalSessionsByApdomain}},
    {A::AVERAGE_SESSION_TRAFFIC_BY_DAY_OF_WEEK,
     ByColumn<AcctDao, Items>{&AcctDao::GetAverageValueByDayOfWeek, kTraffic}},
    {A::AVERAGE_USER_TRAFFIC_PER_DAY_BY_DAY_OF_WEEK,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetAverageUserValuePerDayByDayOfWeek, kTraffic}},
    {A::AVERAGE_TRAFFIC_PER_DAY_BY_DAY_OF_WEEK,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetAverageDayValueByDayOfWeek, kTraffic}},
    {A::AVERAGE_SESSION_TRAFFIC_BY_HOUR_OF_DAY,
     ByColumn<AcctDao, Items>{&AcctDao::GetAverageValueByHourOfDay, kTraffic}},
    {A::AVERAGE_USER_TRAFFIC_PER_HOUR_BY_HOUR_OF_DAY,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetAverageUserValuePerHourByHourOfDay, kTraffic}},
    {A::AVERAGE_TRAFFIC_PER_HOUR_BY_HOUR_OF_DAY,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetAverageHourValueByByHourOfDay, kTraffic}},
    {A::AVERAGE_SESSION_TIME_BY_DAY_OF_WEEK,
     ByColumn<AcctDao, Items>{&AcctDao::GetAverageValueByDayOfWeek, kSessionTime}},
    {A::AVERAGE_USER_TIME_PER_DAY_BY_DAY_OF_WEEK,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetAverageUserValuePerDayByDayOfWeek, kSessionTime}},
    {A::AVERAGE_SESSION_TIME_BY_HOUR_OF_DAY,
     ByColumn<AcctDao, Items>{&AcctDao::GetAverageValueByHourOfDay, kSessionTime}},
    {A::AVERAGE_USER_TIME_PER_HOUR_BY_HOUR_OF_DAY,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetAverageUserValuePerHourByHourOfDay, kSessionTime}},
    {A::TOP_TOTAL_SESSION_TRAFFIC_BY_APDOMAIN,
     ByNasColumn<AcctDao, Items>{&AcctDao::GetSumValuesTopByApdomain, kTraffic}},
    {A::AVERAGE_USER_RETURN_BY_DAY_OF_WEEK,
     ByReturnPeriod<MixedDao, Items>{&MixedDao::GetAverageUserReturnByDayOfWeek}},
    {A::AVERAGE_USER_RETURN_BY_HOUR_OF_DAY,
     ByReturnPeriod<MixedDao, Items>{&MixedDao::GetAverageUserReturnByHourOfDay}},
    {A::USER_RETURN_COUNT_STAT, ByReturnPeriod<MixedDao, Items>{&MixedDao::GetUserReturnCountStat}},
    {A::TOP_TOTAL_USER_RETURN_BY_APDOMAIN,
     ByReturnPeriod<MixedDao, Items>{&MixedDao::GetTopTotalUserReturnByApdomain}},
};

// A diagram is its items; a breakdown also shows the count of all its rows.
void Shape(Items items, GraphResponse& response) {
  for (ItemGraphSingle& item : items) *response.add_item() = std::move(item);
}
void Shape(dao::RadstatUsersTotal total, GraphResponse& response) {
  response.set_detail(std::move(total.Total));
  Shape(std::move(total.Items), response);
}

}  // namespace

std::span<const DiagramRow> DiagramRows() { return kRows; }

absl::StatusOr<GraphResponse> Server::GetRadiusKeyValueDiagram(grpc::ServerContext*,
                                                               const ApDomainTimeActionDiagram& req) const {
  const DashboardRequest r = ReadDashboardRequest(req);
  const DiagramRow* row = FindRow(DiagramRows(), req.action());
  if (row == nullptr) return unsupportedAction();

  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  dashboard::CallFields fields = std::visit([&](const auto& call) { return call.Fields(r); }, row->call);
  LogDashboardCall(A::Action_Name(row->action), r, std::move(fields.middle), std::move(fields.after));
  GraphResponse response;
  absl::Status called = std::visit(
      [&](const auto& call) -> absl::Status {
        auto result = CallWithDao(call, *this, r);
        if (!result.ok()) return result.status();
        Shape(*std::move(result), response);
        return absl::OkStatus();
      },
      row->call);
  if (!called.ok()) return daoFailure(called);
  if (r.params.count > 0) limitItemResponse(response, r.params.count);
  return response;
}

}  // namespace server
