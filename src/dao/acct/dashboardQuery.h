// Runs one dashboard query over radacct and shapes its rows: a list of named values or one
// number. Safe from any thread: each call takes its own connection from the pool.
//
// Failures come back unchanged and are not logged here; the calling method writes the record.
#pragma once

#include <source_location>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/dashboardConditions.h"
#include "statistic.pb.h"

namespace db::clickhouse {
class Pool;
}

namespace dao::dashboard {

// How the first column of a list row becomes an item name.
enum class NameColumn {
  kText,     // as the database writes it
  kInteger,  // read as a signed 64-bit integer and written in decimal
};

// One item per row, (name, value), in the order the database returns the rows. The query text
// and then its values are logged at debug level in the name of `caller`.
absl::StatusOr<std::vector<ItemGraphSingle>> QueryItems(
    db::clickhouse::Pool& pool, const Sql& query, NameColumn name,
    std::source_location caller = std::source_location::current());

// The double in the first column of the first row, NaN included; 0 when there is no row (with
// the debug record "No rows in result set"). Logged like QueryItems.
absl::StatusOr<double> QueryValue(db::clickhouse::Pool& pool, const Sql& query,
                                  std::source_location caller = std::source_location::current());

}  // namespace dao::dashboard
