#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "server/dashboardRequest.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {

absl::StatusOr<DoubleResponse> Server::GetRadiusCountValue(grpc::ServerContext*,
                                                           const ApDomainTimeActionValue& req) const {
  int64_t start = req.timestart();
  int64_t end = req.timeend();
  const std::string& domain = req.apdomain();
  const DashboardParams p = ReadDashboardParams(getParamsAsMap(req.params()));
  checkEmptyDate(start, end);

  const int action = req.action();
  if (action < ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_AT_RADACCT ||
      action > ApDomainTimeActionValue::AVERAGE_USER_RETURN_PER_DAY) {
    return unsupportedAction();
  }
  const domains::Column sessionTime = "acctsessiontime";
  DashboardCallRecord record(start, end, domain);
  // The fields name exactly what the call receives, in its order.
  auto log = [&](std::initializer_list<std::pair<const char*, logging::Value>> middle, bool withReturnPeriod) {
    for (const auto& [name, value] : middle) record.Add(name, value);
    record.Add("ssidType", p.ssidType);
    if (withReturnPeriod) record.Add("returnPeriod", p.returnPeriod);
    record.Write(ApDomainTimeActionValue::Action_Name(req.action()));
  };

  absl::StatusOr<double> value;
  switch (action) {
    case ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_AT_RADACCT:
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
  if (!value.ok()) return daoFailure(value.status());
  DoubleResponse response;
  response.set_value(*value);
  return response;
}

}  // namespace server
