// AcctDao: data access over the ClickHouse table radacct. One object is built at start-up and
// shared, read-only, by every call; the pool it holds is thread-safe, so every operation may
// run on many threads at once.
//
// Every operation sends fixed SQL text with its values bound to "?" placeholders; column names
// placed into the text come from the code, never from a request. A database failure comes back
// unchanged after the operation's own error record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "boost/multiprecision/cpp_int.hpp"
#include "db/common/boundValue.h"

namespace db::clickhouse {
class Pool;
}

namespace dao {

using BigInt = boost::multiprecision::cpp_int;

// The count templates of GetAccountingListSize: the first "%s" takes the counted expression,
// the second the WHERE text.
enum class ListSizeTemplate {
  kCount,  // "select count(%s) from radacct %s"
  kUniq,   // "select uniq(%s) from radacct %s"
};

struct AcctDao {
  std::shared_ptr<db::clickhouse::Pool> DB;

  // The row count followed by the sum of each column of `fields`, as exact integers. `where`
  // is a WHERE text built by the code (it begins with " where ") and `params` its values. No
  // row gives zeros; a NULL or non-numeric column gives 0.
  absl::StatusOr<std::vector<BigInt>> GetAccountingFieldsSum(std::string_view where,
                                                             const db::BoundValues& params,
                                                             const std::vector<std::string_view>& fields) const;

  // One count: the template with `field` and `where` in its two slots. No row gives 0.
  absl::StatusOr<int64_t> GetAccountingListSize(ListSizeTemplate sqlQuery, std::string_view field,
                                                std::string_view where, const db::BoundValues& params) const;

  // Octets in and out of named users since the ClickHouse server's midnight.
  absl::StatusOr<BigInt> GetTodayTraffic(const std::string& ssid, const std::vector<std::string>& domains) const;
  // Distinct user names (without regard to letter case) since the ClickHouse server's midnight.
  absl::StatusOr<BigInt> GetAccountingEntriesDistinctUsernameCount(const std::string& ssid,
                                                                   const std::vector<std::string>& domains) const;
  // Guest rows (empty user name) since the ClickHouse server's midnight: [rows, input octets,
  // output octets].
  absl::StatusOr<std::vector<BigInt>> GetGuestStatistics(const std::string& ssid) const;
};

// A WHERE text (beginning with " where ") over the listed domains (each with its
// sub-domains), the SSID when not empty, and either guest rows or named users; with its values.
struct AccountingFilter {
  std::string where;
  db::BoundValues values;
};
AccountingFilter putAccountingFilterWithDomains(const std::string& ssid,
                                                const std::vector<std::string>& domainsArray, bool guest);

// The bound values as one list of texts for a debug record.
std::vector<std::string> RenderBoundValues(const db::BoundValues& values);

}  // namespace dao
