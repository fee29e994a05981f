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

// The fields of the debug record, in the order they are added: start, end and domain first.
class DashboardCallRecord {
 public:
  DashboardCallRecord(int64_t start, int64_t end, const std::string& domain)
      : fields_{{"start", start}, {"end", end}, {"domain", domain}} {}
  DashboardCallRecord& Add(std::string name, logging::Value value) {
    fields_.push_back({std::move(name), std::move(value)});
    return *this;
  }
  // "<actionName> with params: " at debug level, named after the calling method.
  void Write(std::string_view actionName, std::source_location where = std::source_location::current()) const;

 private:
  logging::Fields fields_;
};

// Orders the items by value, largest first (stable), and when there are more than `limit`
// keeps the first `limit` followed by "other_count", the sum of the rest. REQUIRES: limit > 0.
void limitItemResponse(GraphResponse& response, int64_t limit);

}  // namespace server
