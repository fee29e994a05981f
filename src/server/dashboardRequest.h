// What the dashboard methods (GetRadiusCountValue, GetRadiusKeyValueDiagram) read from their
// named parameters, and the debug record each writes before its one data-access call. Pure
// apart from logging; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domains/column.h"
#include "logging/logging.h"
#include "server/utils.h"
#include "statistic.pb.h"

namespace server {

struct DashboardParams {
  SsidType ssidType = 0;        // "client_type"
  std::string nasIP;            // "filter_nas_ip", a LIKE pattern
  int64_t returnPeriod = 0;     // "return_period_s"
  domains::Column traffic = "acctoutputoctets";  // "traffic_type": exactly "in" for the input octets
  int64_t count = 0;            // "COUNT": a top-N cut when above 0
};

DashboardParams ReadDashboardParams(const ParamsMap& params);

// The window, domain and parameters of a dashboard request (ApDomainTimeActionValue or
// ApDomainTimeActionDiagram): a window with a bound of 0 becomes the last calendar month.
struct DashboardRequest {
  int64_t start;
  int64_t end;
  std::string domain;
  DashboardParams params;
};
template <class Request>
DashboardRequest ReadDashboardRequest(const Request& req) {
  DashboardRequest r{req.timestart(), req.timeend(), req.apdomain(), ReadDashboardParams(getParamsAsMap(req.params()))};
  checkEmptyDate(r.start, r.end);
  return r;
}

// The debug record "<actionName> with params: " of a dashboard call, with exactly what the call
// receives, in its order: start, end and domain, then `middle`, the SSID category, then `after`.
void LogDashboardCall(std::string_view actionName, const DashboardRequest& r, logging::Fields middle,
                      logging::Fields after = {}, std::source_location where = std::source_location::current());

// Orders the items by value, largest first (stable), and when there are more than `limit`
// keeps the first `limit` followed by "other_count", the sum of the rest. REQUIRES: limit > 0.
void limitItemResponse(GraphResponse& response, int64_t limit);

}  // namespace server
