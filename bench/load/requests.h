// The fifteen methods of the service with realistic requests over the benchmark data set, and
// their weights in the mixed load.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "call.h"
#include "dataSet.h"

namespace load {

struct Method {
  std::string_view name;
  int weight;  // share of the calls in the mix, out of the sum of all weights
  // Builds one call. `variant` pins the function or action number of the dispatching methods;
  // 0 draws one (methods without variants ignore it).
  std::unique_ptr<Call> (*make)(const DataSet& data, Rng& rng, int variant);
};

const std::vector<Method>& Methods();
std::optional<size_t> FindMethod(std::string_view name);

}  // namespace load
