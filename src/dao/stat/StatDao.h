// StatDao: data access over the MySQL table radstat, one row per user registration. One object
// is built at start-up and shared, read-only, by every call; the pool it holds is thread-safe, so
// every operation may run on many threads at once.
//
// Every operation counts registrations by create_date, or, with `update`, updates by
// user_update_date. Times are seconds since the epoch, bound as wall-clock texts of the
// process's local time zone (the zone radstat's DATETIME values are written in). Every value is
// bound to a "?"; the grouping column comes from a fixed set in the code. A database failure
// comes back unchanged; these operations write no error record of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/utils/interval.h"
#include "models/ssidType.h"
#include "statistic.pb.h"

namespace db::mysql {
class Pool;
}

namespace dao {

// The descriptive columns of radstat that a breakdown can group by.
enum class RadstatGroupColumn {
  kDevType,     // dev_type
  kDevOs,       // dev_os
  kDevBrowser,  // dev_browser
  kDevVendor,   // dev_vendor
  kPortalLang,  // portal_lang
  kAuthType,    // auth_type
};

// A breakdown of registrations by one column, with the number of all matching rows.
struct RadstatUsersTotal {
  std::string Total;                  // the count as the database writes it; empty when no row came
  std::vector<ItemGraphSingle> Items;  // one per non-NULL value of the column, in row order
};

struct StatDao {
  std::shared_ptr<db::mysql::Pool> DB;
  // The series send one statement per call that counts per bucket. True sends one query per
  // bucket instead: the plain form, kept as the reference the statement is tested against, and
  // set by the PerBucketSeries setting for benchmarks. The statement uses JSON_TABLE and window
  // functions: on a server without them (DB->SupportsJsonTable() false: MySQL before 8.0.4,
  // MariaDB before 10.6) the series take the per-bucket form whatever this says.
  bool perBucketSeries = false;
  // At most this many independent queries of one call run at once, each on its own pooled
  // connection; 1 runs them one after another (the CallQueryParallelism setting).
  int callQueryParallelism = 4;

  // ---- Series: one point per bucket of `buckets`, the calendar walk its caller made
  // (dao/utils/interval.h), each counting the half-open bucket [start, stop) of local wall-clock
  // texts. Empty, with no query, when the walk has no bucket; one statement otherwise (none when
  // no bucket can hold a row), answering what the per-bucket queries answer (those queries
  // themselves on older servers, which log their text as for the walk's whole range).

  // Registrations (or updates) per bucket: one item with an empty name. Empty `apDomain` or
  // `nasIP` (a LIKE pattern) filters nothing.
  absl::StatusOr<std::vector<StatisticItemArray>> GetTotalRadstatUsersTimeStat(
      const Buckets& buckets, const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype,
      bool update) const;

  // Registrations (or updates) per authentication type and bucket. Every point holds the items
  // "0" to "4" (0 when absent), then one item per other non-empty auth_type in name order; rows
  // with an empty or NULL auth_type count nowhere.
  absl::StatusOr<std::vector<StatisticItemArray>> GetTotalAuthTypeTimeStat(
      const Buckets& buckets, const std::string& apDomain, models::SsidType ssidtype, bool update) const;

  // ---- Diagrams over [starttime, endtime], both ends included.

  // The mean number of rows per calendar day of each weekday (name "1" Sunday to "7"
  // Saturday), over the days that have a row; weekdays without rows are absent.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageRadstatUsersByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype, bool update) const;

  // The mean number of rows per clock hour of each hour of the day (name "0" to "23"), over
  // the hours that have a row; hours without rows are absent.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageRadstatUsersByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype, bool update) const;

  // Rows per value of `groupBy`, and the count of all matching rows (NULL values included).
  absl::StatusOr<RadstatUsersTotal> GetRadstatUsersGroupBy(int64_t starttime, int64_t endtime,
                                                           const std::string& apDomain,
                                                           const std::string& nasIP,
                                                           RadstatGroupColumn groupBy,
                                                           models::SsidType ssidtype, bool update) const;

 private:
  // Whether the series send their one statement rather than one query per bucket.
  bool OneStatement() const;
};

}  // namespace dao
