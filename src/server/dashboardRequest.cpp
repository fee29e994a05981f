/*
 * Supports the dashboard methods at both ends of a call. ReadDashboardParams turns the named
 * parameters into typed values before the query, LogDashboardCall records what the call is about
 * to receive, and limitItemResponse cuts the answered items to a top N afterwards, working in
 * place on the response.
 */
#include "server/dashboardRequest.h"

#include <algorithm>

#include "absl/strings/str_cat.h"
#include "server/decimalParam.h"

namespace server {

DashboardParams ReadDashboardParams(const ParamsMap& params) {
  DashboardParams p;
  p.ssidType = getSsidType(ParamOf(params, "client_type"));
  p.count = DecimalOrZero(ParamOf(params, "COUNT"));
  p.nasIP = ParamOf(params, "filter_nas_ip");
  p.returnPeriod = DecimalOrZero(ParamOf(params, "return_period_s"));
  if (ParamOf(params, "traffic_type") == "in") p.traffic = "acctinputoctets";
  return p;
}

void LogDashboardCall(std::string_view actionName, const DashboardRequest& r, logging::Fields middle,
                      logging::Fields after, std::source_location where) {
  logging::Fields fields = {{"start", r.start}, {"end", r.end}, {"domain", r.domain}};
  for (logging::Field& f : middle) fields.push_back(std::move(f));
  fields.push_back({"ssidType", r.params.ssidType});
  for (logging::Field& f : after) fields.push_back(std::move(f));
  // `where` is handed on so that the record names the calling method instead of this helper.
  logging::Log(logging::Level::kDebug, absl::StrCat(std::string(actionName), " with params: "), std::move(fields),
               where);
}

void limitItemResponse(GraphResponse& response, int64_t limit) {
  std::vector<ItemGraphSingle> items(response.item().begin(), response.item().end());
  std::stable_sort(items.begin(), items.end(),
                   [](const ItemGraphSingle& a, const ItemGraphSingle& b) { return a.value() > b.value(); });
  // The items were copied out above, so the response can be emptied and refilled in sorted order.
  response.clear_item();
  // With values 5, 9, 1, 3 and a limit of 2, the items 9 and 5 stay and "other_count" becomes 4.
  const size_t kept = std::min<uint64_t>(items.size(), static_cast<uint64_t>(limit));
  for (size_t i = 0; i < kept; ++i) *response.add_item() = std::move(items[i]);
  if (kept == items.size()) return;
  double rest = 0;
  for (size_t i = kept; i < items.size(); ++i) rest += items[i].value();
  ItemGraphSingle* other = response.add_item();
  other->set_name("other_count");
  other->set_value(rest);
}

}  // namespace server
