// Usage per SSID group (an SSID name within a user domain): a page of groups, a summary over
// every row of the filter, and the number of groups; three queries.
#include "absl/strings/ascii.h"
#include "absl/strings/str_cat.h"
#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// Page, summary and total each build their WHERE text from the same three arguments, so they
// describe the same rows as long as the caller passes the same values. The page and the summary
// also share one list of aggregates and one reader for it; the page merely puts two key columns in
// front. GetSSIDGroupStats joins these two, one after the other, while the total is a separate
// call.
constexpr uint32_t kDefaultPageSize = 1000;
constexpr char kNoRows[] = "No rows in result set";
// The order here is the order ReadCounters reads. ClickHouse's uniq skips a row when one of its
// arguments is NULL, so ifNull keeps access points without an identifier in the count, one per NAS
// address. Lower-casing makes "Bob" and "bob" one user.
constexpr SqlLiteral<0> kCounters =
    "sum(acctinputoctets), sum(acctoutputoctets), count(), uniq(callingstationid), "
    "uniq(lower(username)), uniq(nasipaddress, ifNull(acctapid, ''))";

// The six columns of kCounters, from column `first` on.
absl::Status ReadCounters(const db::clickhouse::Row& row, size_t first, ssidStat& stat) {
  ASSIGN_OR_RETURN(stat.acctinputoctets, row.UInt64(first));
  ASSIGN_OR_RETURN(stat.acctoutputoctets, row.UInt64(first + 1));
  ASSIGN_OR_RETURN(stat.count, row.UInt64(first + 2));
  ASSIGN_OR_RETURN(stat.callingstationidCount, row.UInt64(first + 3));
  ASSIGN_OR_RETURN(stat.usernameCount, row.UInt64(first + 4));
  ASSIGN_OR_RETURN(stat.activeAPs, row.UInt32(first + 5));
  return absl::OkStatus();
}

// The two group keys take columns 0 and 1, so the counters fill columns 2 to 7. The query has
// already turned the domain back to its usual form.
absl::StatusOr<ssidStat> ReadGroup(const db::clickhouse::Row& row) {
  ssidStat stat;
  ASSIGN_OR_RETURN(stat.ssid, row.Text(0));
  ASSIGN_OR_RETURN(stat.domain, row.Text(1));
  RETURN_IF_ERROR(ReadCounters(row, 2, stat));
  return stat;
}

// The groups are ordered before the LIMIT: unordered, a page is only as stable as the server's
// grouping, and over a distributed table consecutive pages can repeat or skip groups. Groups
// with a blank SSID are dropped after the LIMIT, so they still take places on the page.
absl::StatusOr<std::vector<ssidStat>> getSSIDGroupStatsRecords(db::clickhouse::Pool& db, const Sql& where,
                                                               uint32_t count, uint32_t offset) {
  logging::Info(absl::StrCat(count, "  ", offset));
  Sql query("select acctssid, reverseUTF8(domain), ");
  query.Add(kCounters).Add(" from radacct ").Append(where);
  // Grouping and order use the domain as stored, reversed, which keeps the sub-domains of one
  // domain near each other. The filter's values were bound first, then count and offset, matching
  // the order of the placeholders.
  query.Add(" group by acctssid, domain order by acctssid, domain limit ? offset ?", count, offset);
  LogQuery(query.text(), query.values());

  ASSIGN_OR_RETURN(db::clickhouse::Result rows, db.Query(query.text(), query.values()));
  std::vector<ssidStat> page;
  for (const db::clickhouse::Row& row : rows) {
    ASSIGN_OR_RETURN(ssidStat stat, ReadGroup(row));
    // A page can thus be shorter than its limit while more groups follow: 1000 groups with 3 blank
    // ones return 997. A short page does not mean the last page.
    if (absl::StripAsciiWhitespace(stat.ssid).empty()) continue;
    page.push_back(std::move(stat));
  }
  return page;
}

// Over every row of the filter, blank SSIDs included.
absl::StatusOr<ssidStat> getSSIDGroupStatsSummaryRecord(db::clickhouse::Pool& db, const Sql& where) {
  Sql query("select ");
  query.Add(kCounters).Add(" from radacct ").Append(where);
  LogQuery(query.text(), query.values());
  ASSIGN_OR_RETURN(std::optional<db::clickhouse::Row> row, db.QueryRow(query.text(), query.values()));
  ssidStat summary;
  // An aggregate without GROUP BY normally answers with one row of zeros even when nothing
  // matches. If no row comes, the record goes back with zero counters and `summary` still false,
  // since the flag is set only after the counters are read.
  if (!row.has_value()) {
    logging::Debug(kNoRows);
    return summary;
  }
  RETURN_IF_ERROR(ReadCounters(*row, 0, summary));
  summary.summary = true;
  return summary;
}

}  // namespace

// On success the summary is the last element, so the list holds one record more than the page and
// is never empty. The summary covers all groups of the filter, not just those on the page; if it
// fails, the page is dropped too.
absl::StatusOr<std::vector<ssidStat>> AcctDao::GetSSIDGroupStats(const std::string& domain, int64_t starttime,
                                                                 int64_t stoptime, uint32_t count,
                                                                 uint32_t offset) const {
  absl::StatusOr<std::vector<ssidStat>> items = GetSSIDGroupStatsPage(domain, starttime, stoptime, count, offset);
  // Page and summary log their own failures, so the status is only handed on here.
  if (!items.ok()) return items.status();
  absl::StatusOr<ssidStat> summary = GetSSIDGroupStatsSummary(domain, starttime, stoptime);
  if (!summary.ok()) return summary.status();
  items->push_back(*std::move(summary));
  return items;
}

absl::StatusOr<std::vector<ssidStat>> AcctDao::GetSSIDGroupStatsPage(const std::string& domain, int64_t starttime,
                                                                     int64_t stoptime, uint32_t count,
                                                                     uint32_t offset) const {
  const Sql filter = ssidGroupFilter(domain, starttime, stoptime);
  // A count of 0 means the default size: with offset 2000 it reads groups 2001 to 3000.
  absl::StatusOr<std::vector<ssidStat>> items =
      getSSIDGroupStatsRecords(*DB, filter, count == 0 ? kDefaultPageSize : count, offset);
  if (!items.ok()) {
    logging::Error("Can't get ssid group stat records", {{"error", items.status()}});
    return items.status();
  }
  return items;
}

absl::StatusOr<ssidStat> AcctDao::GetSSIDGroupStatsSummary(const std::string& domain, int64_t starttime,
                                                           int64_t stoptime) const {
  const Sql filter = ssidGroupFilter(domain, starttime, stoptime);
  absl::StatusOr<ssidStat> summary = getSSIDGroupStatsSummaryRecord(*DB, filter);
  if (!summary.ok()) {
    logging::Error("Can't get ssid group summary record", {{"error", summary.status()}});
    return summary.status();
  }
  return summary;
}

absl::StatusOr<int64_t> AcctDao::GetSSIDGroupStatsTotalCount(const std::string& domain, int64_t starttime,
                                                             int64_t stoptime) const {
  // Blank SSIDs count here although the page drops them, so the total matches the positions that
  // limit and offset step through, not the number of records returned.
  Sql query("select count(distinct acctssid, domain) from radacct ");
  query.Append(ssidGroupFilter(domain, starttime, stoptime));
  LogQuery(query.text(), query.values());
  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(query.text(), query.values());
  if (row.ok() && !row->has_value()) {
    logging::Debug(kNoRows);
    return 0;
  }
  // A failed query and an unreadable column end in the same status, logged once below. The row can
  // be dereferenced because the check above has already returned for an empty one.
  absl::StatusOr<int64_t> total = row.ok() ? (*row)->Int64(0) : row.status();
  if (!total.ok()) {
    logging::Error("Can't get group size list list size", {{"error", total.status()}});
    return total.status();
  }
  return total;
}

}  // namespace dao
