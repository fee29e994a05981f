#include "server/timeStatisticCalls.h"

#include <ctime>

#include "server/commonRadiusStat.h"
#include "server/decimalParam.h"

namespace server::series {

SeriesRequest ReadSeriesRequest(const FunctionParam& req) {
  SeriesRequest q;
  q.params = getParamsAsMap(req.params());
  q.nasIP = ParamOf(q.params, "filter_nas_ip");
  q.apDomain = ParamOf(q.params, "filter_ap_domain");
  q.ssidType = getSsidType(ParamOf(q.params, "client_type"));
  if (ParamOf(q.params, "traffic_type") == "in") q.traffic = dao::TrafficColumn::kInput;
  q.returnPeriod = DecimalOrZero(ParamOf(q.params, "return_period_s"));
  const TimeRange range = DefaultTimeRange(static_cast<int64_t>(std::time(nullptr)));
  q.startDate = range.startDate;
  q.stopDate = range.stopDate;
  q.givenStep = ReadStepParam(q.params);
  q.step = getStep(q.startDate, q.stopDate, q.params, q.givenStep, kDefaultStep);
  return q;
}

StatisticResponse SeriesResponse(std::vector<StatisticItemArray> series) {
  StatisticResponse response;
  for (StatisticItemArray& point : series) *response.add_array() = std::move(point);
  return response;
}

absl::StatusOr<StatisticResponse> FromSeries(Series series) {
  if (!series.ok()) return series.status();
  return SeriesResponse(*std::move(series));
}

absl::StatusOr<StatisticResponse> Common::Call(const dao::AcctDao& dao, const SeriesRequest& q,
                                                const dao::Buckets&) const {
  absl::StatusOr<std::vector<ItemGraphSingle>> items = commonRadiusStat(q.params, dao);
  if (!items.ok()) return items.status();
  StatisticItemArray entry;
  entry.set_time(0);
  for (ItemGraphSingle& item : *items) *entry.add_item() = std::move(item);
  return SeriesResponse({std::move(entry)});
}

}  // namespace server::series
