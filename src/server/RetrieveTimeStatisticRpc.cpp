/*
 * Serves the time-series statistics, picking the query by the function number in the request.
 * Parameters are parsed first, then the function and the step are checked, then a turn is awaited
 * if the request is heavy, and only then does the switch run the query. The cases store either a
 * response or a raw error in one shared variable, and the error is converted in one place at the
 * end.
 */
#include <ctime>

#include "absl/strings/str_cat.h"
#include "logging/logging.h"
#include "server/commonRadiusStat.h"
#include "server/constants.h"
#include "server/decimalParam.h"
#include "server/heavyCalls.h"
#include "server/timeStatisticRange.h"
#include "server/timeStatisticShapers.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

using Series = absl::StatusOr<std::vector<StatisticItemArray>>;

// Takes the series by value and empties it, so that points are moved and not copied into the
// reply.
StatisticResponse SeriesResponse(std::vector<StatisticItemArray> series) {
  StatisticResponse response;
  for (StatisticItemArray& point : series) *response.add_array() = std::move(point);
  return response;
}

// Passes an error on unconverted, because the handler applies daoFailure to it after the switch.
absl::StatusOr<StatisticResponse> FromSeries(Series series) {
  if (!series.ok()) return series.status();
  return SeriesResponse(*std::move(series));
}

// Accepts the numbers between the two named ends, except 3. A new function beyond the upper end
// needs this bound raised as well as a case in the switch.
bool IsSupported(int function) {
  return function >= FunctionParam::SESSTIME_RADIUS_STAT && function <= FunctionParam::TOTAL_AUTH_TYPE_TIME_STAT &&
         function != 3;
}

}  // namespace

absl::StatusOr<StatisticResponse> Server::RetrieveTimeStatistic(grpc::ServerContext*, const FunctionParam& req) const {
  const ParamsMap params = getParamsAsMap(req.params());
  const std::string nasIP = ParamOf(params, "filter_nas_ip");
  const std::string apDomain = ParamOf(params, "filter_ap_domain");
  const SsidType ssidType = getSsidType(ParamOf(params, "client_type"));
  // Only the exact text "in" selects the input column; other text, "IN" for example, selects
  // output.
  const dao::TrafficColumn trafficType =
      ParamOf(params, "traffic_type") == "in" ? dao::TrafficColumn::kInput : dao::TrafficColumn::kOutput;
  const int64_t returnPeriod = DecimalOrZero(ParamOf(params, "return_period_s"));

  // The range begins as a default computed from the current time. The two references below name
  // its fields, so the step, the check, the log and the queries all work on the same two values.
  TimeRange range = DefaultTimeRange(static_cast<int64_t>(std::time(nullptr)));
  int64_t& startDate = range.startDate;
  int64_t& stopDate = range.stopDate;
  const int64_t step = getStep(startDate, stopDate, params, kDefaultStep);

  const int function = req.function();
  // Refused before a turn is awaited, so an unsupported number never waits for or takes up a slot.
  if (!IsSupported(function)) return unsupportedAction();
  // The common statistics are exempt because they are not a series: commonRadiusStat reads its own
  // "from" and "to" and gets no step.
  if (function != FunctionParam::COMMON_RADIUS_STATISTIC) {
    if (absl::Status refused = CheckSeriesStep(params, startDate, stopDate, step); !refused.ok()) return refused;
  }

  // The debug record of the dashboard series: the function's name and what it is called with.
  auto logCall = [&](logging::Fields fields) {
    // The shared fields come first and the case's own follow. The cases that call a shaper or
    // commonRadiusStat do not use this record.
    logging::Fields all = {{"startDate", startDate}, {"stopDate", stopDate}, {"step", step}, {"apDomain", apDomain}};
    for (logging::Field& f : fields) all.push_back(std::move(f));
    logging::Debug(absl::StrCat(FunctionParam::Function_Name(req.function()), " with params: "), std::move(all));
  };

  // Held in a local until the method returns, so the slot also covers the shaping of the results.
  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  // A default StatusOr holds an Unknown error, so a function that passed IsSupported but had no
  // case would end as a failure, not as an empty success.
  absl::StatusOr<StatisticResponse> response;
  switch (function) {
    case FunctionParam::SESSTIME_RADIUS_STAT:
      response = sesTimeStat(params, startDate, stopDate, step, *this);
      break;
    case FunctionParam::TRAFFIC_RADIUS_STAT:
      response = trafficStat(params, startDate, stopDate, step, *this, false);
      break;
    // Shares trafficStat with the case above; the last argument alone tells the two apart.
    case FunctionParam::TRAFFIC_RADIUS_STAT_DASHBOARD_STRICT:
      response = trafficStat(params, startDate, stopDate, step, *this, true);
      break;
    case FunctionParam::USER_RADIUS_STAT:
      response = userStat(params, startDate, stopDate, step, *this);
      break;
    case FunctionParam::USER_RADIUS_PRESENT:
      response = userPresentStat(params, startDate, stopDate, step, *this);
      break;
    case FunctionParam::CLIENT_RADIUS_PRESENT:
      response = clientsPresentStat(params, startDate, stopDate, step, *this);
      break;
    // These figures belong to no point in time, so all the items travel in a single entry with
    // time 0.
    case FunctionParam::COMMON_RADIUS_STATISTIC: {
      absl::StatusOr<std::vector<ItemGraphSingle>> items = commonRadiusStat(params, *this);
      if (!items.ok()) {
        response = items.status();
        break;
      }
      StatisticItemArray entry;
      entry.set_time(0);
      for (ItemGraphSingle& item : *items) *entry.add_item() = std::move(item);
      response = SeriesResponse({std::move(entry)});
      break;
    }
    case FunctionParam::TOTAL_ONLINE_USERS_TIME_STAT:
      logCall({{"nasIP", nasIP}, {"ssidType", ssidType}});
      response = FromSeries(AcctDao->GetTotalOnlineUsersTimeStat(startDate, stopDate, step, apDomain, nasIP, ssidType));
      break;
    // Created and updated users come from one query, and the update flag chooses between them.
    case FunctionParam::TOTAL_CREATED_USERS_TIME_STAT:
    case FunctionParam::TOTAL_UPDATED_USERS_TIME_STAT: {
      const bool update = function == FunctionParam::TOTAL_UPDATED_USERS_TIME_STAT;
      logCall({{"nasIP", nasIP}, {"ssidType", ssidType}, {"update", update}});
      response = FromSeries(
          StatDao->GetTotalRadstatUsersTimeStat(startDate, stopDate, step, apDomain, nasIP, ssidType, update));
      break;
    }
    case FunctionParam::TOTAL_SESSION_TIME_STAT:
      logCall({{"nasIP", nasIP}, {"ssidType", ssidType}});
      response = FromSeries(AcctDao->GetTotalSessionTimeStat(startDate, stopDate, step, apDomain, nasIP, ssidType));
      break;
    case FunctionParam::TOTAL_TRAFFIC_TIME_STAT:
      logCall({{"nasIP", nasIP}, {"trafficType", dao::TrafficColumnName(trafficType)}, {"ssidType", ssidType}});
      response = FromSeries(
          AcctDao->GetTotalTrafficTimeStat(startDate, stopDate, step, apDomain, nasIP, trafficType, ssidType));
      break;
    case FunctionParam::TOTAL_USER_RETURN_TIME_STAT:
      logCall({{"ssidType", ssidType}, {"returnPeriod", returnPeriod}});
      response = FromSeries(
          MixedDao->GetTotalUserReturnTimeStat(startDate, stopDate, step, apDomain, ssidType, returnPeriod));
      break;
    // The update flag is fixed to false here, and filter_nas_ip plays no part in this series.
    case FunctionParam::TOTAL_AUTH_TYPE_TIME_STAT:
      logCall({{"ssidType", ssidType}, {"update", false}});
      response = FromSeries(StatDao->GetTotalAuthTypeTimeStat(startDate, stopDate, step, apDomain, ssidType, false));
      break;
  }
  // The one conversion for all cases. A case that called daoFailure itself would have its error
  // converted twice.
  if (!response.ok()) return daoFailure(response.status());
  return response;
}

}  // namespace server
