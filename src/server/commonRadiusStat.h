// The common RADIUS statistic of a period (function 8 of RetrieveTimeStatistic): nineteen
// named values from eight counts and one aggregate row, all read from the accounting dao.
// Safe from any thread.
#pragma once

#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/AcctDao.h"
#include "server/utils.h"
#include "statistic.pb.h"

namespace server {

// Reads "from", "to" (0 when absent or unreadable) and "role_domains" itself; the range and
// step of the series do not apply.
absl::StatusOr<std::vector<ItemGraphSingle>> commonRadiusStat(const ParamsMap& params, const dao::AcctDao& acct);

}  // namespace server
