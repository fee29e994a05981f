/*
 * Answers a dashboard request with a single number, chosen by the request's action. The request is
 * decoded, its action checked and a turn awaited; then one switch case logs the call and runs one
 * DAO query. The query's value or failure leaves the switch in one variable, which is turned into
 * the reply at the end.
 */
#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "server/dashboardRequest.h"
#include "server/heavyCalls.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {

absl::StatusOr<DoubleResponse> Server::GetRadiusCountValue(grpc::ServerContext*,
                                                           const ApDomainTimeActionValue& req) const {
  const DashboardRequest r = ReadDashboardRequest(req);
  // These names refer into r, which must therefore stay alive and unchanged for the whole call.
  const auto& [start, end, domain, p] = r;

  const int action = req.action();
  // Checked before the wait below, so an unsupported action is refused without queueing. A new
  // action past the last one needs this bound moved as well as a case.
  if (action < ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_AT_RADACCT ||
      action > ApDomainTimeActionValue::AVERAGE_USER_RETURN_PER_DAY) {
    return unsupportedAction();
  }
  const domains::Column sessionTime = "acctsessiontime";
  const std::string& actionName = ApDomainTimeActionValue::Action_Name(req.action());
  // The default for where is evaluated at the place that calls log, so the record points at the
  // case and not at this lambda.
  auto log = [&](logging::Fields middle, bool withReturnPeriod, std::source_location where = std::source_location::current()) {
    logging::Fields after;
    if (withReturnPeriod) after.push_back({"returnPeriod", p.returnPeriod});
    LogDashboardCall(actionName, r, std::move(middle), std::move(after), where);
  };

  // turn stays in scope until the method returns, so the slot is kept throughout the query. A
  // failed wait is returned as it is, without daoFailure.
  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  // A default StatusOr holds an error, so an action that matched no case would end as a failure
  // and not as the value 0.
  absl::StatusOr<double> value;
  switch (action) {
    case ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_AT_RADACCT:
      // The record is written before the query, so it exists even when the query fails. In every
      // case nasIP is logged exactly when the query takes it.
      log({{"nasIP", p.nasIP}}, false);
      value = AcctDao->GetTotalUniqueUsersAtRadacct(start, end, domain, p.nasIP, p.ssidType);
      break;
    case ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_RETURNED:
      log({{"nasIP", p.nasIP}}, true);
      value = MixedDao->GetTotalUniqueUsersReturned(start, end, domain, p.nasIP, p.ssidType, p.returnPeriod);
      break;
    case ApDomainTimeActionValue::UNIQUE_MACS_AT_RADACCT:
      log({{"nasIP", p.nasIP}}, false);
      value = AcctDao->GetUniqueMacsAtRadacct(start, end, domain, p.nasIP, p.ssidType);
      break;
    case ApDomainTimeActionValue::TOTAL_TRAFFIC:
      log({{"nasIP", p.nasIP}, {"trafficType", p.traffic.name()}}, false);
      value = AcctDao->GetSummValue(start, end, domain, p.nasIP, p.traffic, p.ssidType);
      break;
    case ApDomainTimeActionValue::AVERAGE_SESSION_TRAFFIC:
      log({{"trafficType", p.traffic.name()}}, false);
      value = AcctDao->GetAverageValue(start, end, domain, p.traffic, p.ssidType);
      break;
    case ApDomainTimeActionValue::AVERAGE_USER_TRAFFIC_PER_HOUR:
      log({{"trafficType", p.traffic.name()}}, false);
      value = AcctDao->GetAverageUserValuePerHour(start, end, domain, p.traffic, p.ssidType);
      break;
    case ApDomainTimeActionValue::AVERAGE_USER_TRAFFIC_PER_DAY:
      log({{"nasIP", p.nasIP}, {"trafficType", p.traffic.name()}}, false);
      value = AcctDao->GetAverageUserValuePerDay(start, end, domain, p.nasIP, p.traffic, p.ssidType);
      break;
    // Session time uses the same DAO averages as traffic; only the column passed differs.
    case ApDomainTimeActionValue::AVERAGE_SESSION_TIME:
      log({{"field", sessionTime.name()}}, false);
      value = AcctDao->GetAverageValue(start, end, domain, sessionTime, p.ssidType);
      break;
    case ApDomainTimeActionValue::AVERAGE_USER_TIME_PER_HOUR:
      log({{"field", sessionTime.name()}}, false);
      value = AcctDao->GetAverageUserValuePerHour(start, end, domain, sessionTime, p.ssidType);
      break;
    case ApDomainTimeActionValue::AVERAGE_USER_TIME_PER_DAY:
      log({{"nasIP", p.nasIP}, {"field", sessionTime.name()}}, false);
      value = AcctDao->GetAverageUserValuePerDay(start, end, domain, p.nasIP, sessionTime, p.ssidType);
      break;
    case ApDomainTimeActionValue::TOTAL_USER_MAYBE_RETURN:
      log({}, true);
      value = AcctDao->GetTotalUserMaybeReturn(start, end, domain, p.ssidType, p.returnPeriod);
      break;
    case ApDomainTimeActionValue::TOTAL_USER_RETURN:
      log({}, true);
      value = MixedDao->GetTotalUserReturn(start, end, domain, p.ssidType, p.returnPeriod);
      break;
    case ApDomainTimeActionValue::AVERAGE_USER_RETURN_PER_DAY:
      log({}, true);
      value = MixedDao->GetAverageUserReturnPerDay(start, end, domain, p.ssidType, p.returnPeriod);
      break;
  }
  // Must come before the value is read, since dereferencing a StatusOr that holds an error ends
  // the process.
  if (!value.ok()) return daoFailure(value.status());
  DoubleResponse response;
  response.set_value(*value);
  return response;
}

}  // namespace server
