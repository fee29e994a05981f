/*
 * Answers a dashboard request with a list of graph items, chosen by the request's action. After
 * the action check and the wait for a turn, one switch case logs the call and runs one DAO query,
 * leaving its list or its error in items. The code after the switch handles both outcomes for
 * every action: an error goes through daoFailure, a list is moved into the response and cut when
 * the request sets a count. The registration breakdowns share one case, driven by a table that is
 * indexed by action number, so the table and the enum must keep the same order.
 */
#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "dao/stat/StatDao.h"
#include "server/dashboardRequest.h"
#include "server/heavyCalls.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

using Diagram = ApDomainTimeActionDiagram;
using Items = absl::StatusOr<std::vector<ItemGraphSingle>>;

// The registration breakdowns (actions 7 to 18): column and flag, in action order.
struct Breakdown {
  // Selects the grouping in the query, while name below is only the text written to the log; the
  // two must be kept in step by hand.
  dao::RadstatGroupColumn column;
  const char* name;
  // False for the created-users action of a column, true for the updated-users one; it goes to
  // both the log and the query.
  bool update;
};
// Each column has two neighbouring rows, false then true, so even offsets mean created and odd
// ones updated: offset 4 is dev_browser with false, offset 5 the same column with true. An action
// added inside this run needs its row at the same offset, or every later action reads the wrong
// row.
constexpr Breakdown kBreakdowns[] = {
    {dao::RadstatGroupColumn::kDevType, "dev_type", false},     {dao::RadstatGroupColumn::kDevType, "dev_type", true},
    {dao::RadstatGroupColumn::kDevOs, "dev_os", false},         {dao::RadstatGroupColumn::kDevOs, "dev_os", true},
    {dao::RadstatGroupColumn::kDevBrowser, "dev_browser", false}, {dao::RadstatGroupColumn::kDevBrowser, "dev_browser", true},
    {dao::RadstatGroupColumn::kDevVendor, "dev_vendor", false}, {dao::RadstatGroupColumn::kDevVendor, "dev_vendor", true},
    {dao::RadstatGroupColumn::kPortalLang, "portal_lang", false}, {dao::RadstatGroupColumn::kPortalLang, "portal_lang", true},
    {dao::RadstatGroupColumn::kAuthType, "auth_type", false},   {dao::RadstatGroupColumn::kAuthType, "auth_type", true},
};

}  // namespace

absl::StatusOr<GraphResponse> Server::GetRadiusKeyValueDiagram(grpc::ServerContext*,
                                                               const ApDomainTimeActionDiagram& req) const {
  const DashboardRequest r = ReadDashboardRequest(req);
  // References into r, not copies of their own; the log lambda reads r as well, so r has to live
  // as long as they do.
  const auto& [start, end, domain, p] = r;

  const int action = req.action();
  // Only the two ends of the range are tested, and this happens before the wait for a turn, so a
  // refused action never queues. An action added after the last one has to move the upper bound.
  if (action < Diagram::AVERAGE_ONLINE_USERS_BY_DAY_OF_WEEK || action > Diagram::TOP_TOTAL_USER_RETURN_BY_APDOMAIN) {
    return unsupportedAction();
  }
  const domains::Column sessionTime = "acctsessiontime";
  const std::string& nasIP = p.nasIP;
  const SsidType ssidType = p.ssidType;
  // Looked up after the range check, because the generated function gives an empty text for a
  // number the enum does not list.
  const std::string& actionName = Diagram::Action_Name(req.action());
  // Fields in middle and after are handed to LogDashboardCall separately. As a default argument,
  // where takes the position of the calling case, so each action's record can be told apart by its
  // source line.
  auto log = [&](logging::Fields middle, logging::Fields after = {},
                 std::source_location where = std::source_location::current()) {
    LogDashboardCall(actionName, r, std::move(middle), std::move(after), where);
  };

  // Kept in a named variable so that the slot lasts until the method returns, across the query and
  // the filling of the response. If the wait fails, its status goes back unchanged and no query
  // runs.
  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  GraphResponse response;
  // Starts as a successful empty list, whereas a default StatusOr would hold an error; each case
  // then overwrites it.
  Items items = std::vector<ItemGraphSingle>{};
  switch (action) {
    case Diagram::AVERAGE_ONLINE_USERS_BY_DAY_OF_WEEK:
      log({{"nasIP", nasIP}});
      items = AcctDao->GetAverageOnlineUsersByDayOfWeek(start, end, domain, nasIP, ssidType);
      break;
    case Diagram::AVERAGE_ONLINE_USERS_BY_HOUR_OF_DAY:
      log({{"nasIP", nasIP}});
      items = AcctDao->GetAverageOnlineUsersByHourOfDay(start, end, domain, nasIP, ssidType);
      break;
    case Diagram::AVERAGE_CREATED_USERS_BY_DAY_OF_WEEK:
    case Diagram::AVERAGE_UPDATED_USERS_BY_DAY_OF_WEEK: {
      // Both actions run the same query, and this flag is the only difference between them.
      const bool update = action == Diagram::AVERAGE_UPDATED_USERS_BY_DAY_OF_WEEK;
      log({{"nasIP", nasIP}}, {{"update", update}});
      items = StatDao->GetAverageRadstatUsersByDayOfWeek(start, end, domain, nasIP, ssidType, update);
      break;
    }
    case Diagram::AVERAGE_CREATED_USERS_BY_HOUR_OF_DAY:
    case Diagram::AVERAGE_UPDATED_USERS_BY_HOUR_OF_DAY: {
      const bool update = action == Diagram::AVERAGE_UPDATED_USERS_BY_HOUR_OF_DAY;
      log({{"nasIP", nasIP}}, {{"update", update}});
      items = StatDao->GetAverageRadstatUsersByHourOfDay(start, end, domain, nasIP, ssidType, update);
      break;
    }
    case Diagram::TOTAL_CREATED_USERS_BY_DEV_TYPE:
    case Diagram::TOTAL_UPDATED_USERS_BY_DEV_TYPE:
    case Diagram::TOTAL_CREATED_USERS_BY_OS:
    case Diagram::TOTAL_UPDATED_USERS_BY_OS:
    case Diagram::TOTAL_CREATED_USERS_BY_BROWSER:
    case Diagram::TOTAL_UPDATED_USERS_BY_BROWSER:
    case Diagram::TOTAL_CREATED_USERS_BY_VENDOR:
    case Diagram::TOTAL_UPDATED_USERS_BY_VENDOR:
    case Diagram::TOTAL_CREATED_USERS_BY_LANGUAGE:
    case Diagram::TOTAL_UPDATED_USERS_BY_LANGUAGE:
    case Diagram::TOTAL_USER_BY_AUTH_TYPE:
    case Diagram::TOTAL_UPDATED_USER_BY_AUTH_TYPE: {
      // The offset from the first breakdown action is the row number: the action three above it
      // reads row 3, dev_os with update true. The case labels above keep the index within the
      // twelve rows.
      const Breakdown& b = kBreakdowns[action - Diagram::TOTAL_CREATED_USERS_BY_DEV_TYPE];
      log({{"nasIP", nasIP}, {"groupBy", b.name}}, {{"update", b.update}});
      absl::StatusOr<dao::RadstatUsersTotal> total =
          StatDao->GetRadstatUsersGroupBy(start, end, domain, nasIP, b.column, ssidType, b.update);
      if (!total.ok()) {
        // The failure is handed to items so that the single check after the switch reports it; the
        // break leaves the switch before total is dereferenced.
        items = total.status();
        break;
      }
      // This is the only case that sets detail, as its query returns a total next to the items.
      response.set_detail(total->Total);
      items = std::move(total->Items);
      break;
    }
    case Diagram::AVERAGE_SESSIONS_BY_DAY_OF_WEEK:
      log({{"nasIP", nasIP}});
      items = AcctDao->GetAverageSessionByDayOfWeek(start, end, domain, nasIP, ssidType);
      break;
    case Diagram::AVERAGE_SESSIONS_BY_HOUR_OF_DAY:
      log({{"nasIP", nasIP}});
      items = AcctDao->GetAverageSessionByHourOfDay(start, end, domain, nasIP, ssidType);
      break;
    case Diagram::TOP_TOTAL_SESSIONS_BY_APDOMAIN:
      log({{"nasIP", nasIP}});
      items = AcctDao->GetTopTotalSessionsByApdomain(start, end, domain, nasIP, ssidType);
      break;
    case Diagram::AVERAGE_SESSION_TRAFFIC_BY_DAY_OF_WEEK:
      // This query takes no nasIP, so the record leaves it out; the per-user and per-day variants
      // below take it and log it. Keep the logged fields matched to the arguments when changing a
      // case.
      log({{"trafficType", p.traffic.name()}});
      items = AcctDao->GetAverageValueByDayOfWeek(start, end, domain, p.traffic, ssidType);
      break;
    case Diagram::AVERAGE_USER_TRAFFIC_PER_DAY_BY_DAY_OF_WEEK:
      log({{"nasIP", nasIP}, {"trafficType", p.traffic.name()}});
      items = AcctDao->GetAverageUserValuePerDayByDayOfWeek(start, end, domain, nasIP, p.traffic, ssidType);
      break;
    case Diagram::AVERAGE_TRAFFIC_PER_DAY_BY_DAY_OF_WEEK:
      log({{"nasIP", nasIP}, {"trafficType", p.traffic.name()}});
      items = AcctDao->GetAverageDayValueByDayOfWeek(start, end, domain, nasIP, p.traffic, ssidType);
      break;
    case Diagram::AVERAGE_SESSION_TRAFFIC_BY_HOUR_OF_DAY:
      log({{"trafficType", p.traffic.name()}});
      items = AcctDao->GetAverageValueByHourOfDay(start, end, domain, p.traffic, ssidType);
      break;
    case Diagram::AVERAGE_USER_TRAFFIC_PER_HOUR_BY_HOUR_OF_DAY:
      log({{"nasIP", nasIP}, {"trafficType", p.traffic.name()}});
      items = AcctDao->GetAverageUserValuePerHourByHourOfDay(start, end, domain, nasIP, p.traffic, ssidType);
      break;
    case Diagram::AVERAGE_TRAFFIC_PER_HOUR_BY_HOUR_OF_DAY:
      log({{"nasIP", nasIP}, {"trafficType", p.traffic.name()}});
      items = AcctDao->GetAverageHourValueByByHourOfDay(start, end, domain, nasIP, p.traffic, ssidType);
      break;
    // From here the session-time actions repeat the traffic queries with the acctsessiontime
    // column in place of p.traffic, and log it as field instead of trafficType.
    case Diagram::AVERAGE_SESSION_TIME_BY_DAY_OF_WEEK:
      log({{"field", sessionTime.name()}});
      items = AcctDao->GetAverageValueByDayOfWeek(start, end, domain, sessionTime, ssidType);
      break;
    case Diagram::AVERAGE_USER_TIME_PER_DAY_BY_DAY_OF_WEEK:
      log({{"nasIP", nasIP}, {"field", sessionTime.name()}});
      items = AcctDao->GetAverageUserValuePerDayByDayOfWeek(start, end, domain, nasIP, sessionTime, ssidType);
      break;
    case Diagram::AVERAGE_SESSION_TIME_BY_HOUR_OF_DAY:
      log({{"field", sessionTime.name()}});
      items = AcctDao->GetAverageValueByHourOfDay(start, end, domain, sessionTime, ssidType);
      break;
    case Diagram::AVERAGE_USER_TIME_PER_HOUR_BY_HOUR_OF_DAY:
      log({{"nasIP", nasIP}, {"field", sessionTime.name()}});
      items = AcctDao->GetAverageUserValuePerHourByHourOfDay(start, end, domain, nasIP, sessionTime, ssidType);
      break;
    case Diagram::TOP_TOTAL_SESSION_TRAFFIC_BY_APDOMAIN:
      log({{"nasIP", nasIP}, {"trafficType", p.traffic.name()}});
      items = AcctDao->GetSumValuesTopByApdomain(start, end, domain, nasIP, p.traffic, ssidType);
      break;
    case Diagram::AVERAGE_USER_RETURN_BY_DAY_OF_WEEK:
      // The return queries take a period and no nasIP, so the middle fields are empty and the
      // period goes in the after fields.
      log({}, {{"returnPeriod", p.returnPeriod}});
      items = MixedDao->GetAverageUserReturnByDayOfWeek(start, end, domain, ssidType, p.returnPeriod);
      break;
    case Diagram::AVERAGE_USER_RETURN_BY_HOUR_OF_DAY:
      log({}, {{"returnPeriod", p.returnPeriod}});
      items = MixedDao->GetAverageUserReturnByHourOfDay(start, end, domain, ssidType, p.returnPeriod);
      break;
    case Diagram::USER_RETURN_COUNT_STAT:
      log({}, {{"returnPeriod", p.returnPeriod}});
      items = MixedDao->GetUserReturnCountStat(start, end, domain, ssidType, p.returnPeriod);
      break;
    case Diagram::TOP_TOTAL_USER_RETURN_BY_APDOMAIN:
      log({}, {{"returnPeriod", p.returnPeriod}});
      items = MixedDao->GetTopTotalUserReturnByApdomain(start, end, domain, ssidType, p.returnPeriod);
      break;
  }
  // Has to precede the loop, because dereferencing items while it holds an error would end the
  // process.
  if (!items.ok()) return daoFailure(items.status());
  // Items are appended in the order the query gave them, and moved because the list is not used
  // again.
  for (ItemGraphSingle& item : *items) *response.add_item() = std::move(item);
  // Runs last because it works on the filled response. A count of zero or less means no limit, so
  // the list is returned in full.
  if (p.count > 0) limitItemResponse(response, p.count);
  return response;
}

}  // namespace server
