// The dashboard totals over radacct: devices online, sessions started and traffic per bucket of
// the walk, one query per bucket.
#include "absl/strings/str_cat.h"
#include "absl/strings/str_replace.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/seriesConditions.h"
#include "dao/acct/seriesWalk.h"
#include "dao/acct/stringToBigInt.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

using Point = absl::StatusOr<std::optional<StatisticItemArray>>;

// Sessions that started up to this long before the requested start can still be online in it.
constexpr int64_t kOnlineLookBack = 1209600;  // fourteen days

db::BoundValues Concat(db::BoundValues values, const db::BoundValues& more) {
  values.insert(values.end(), more.begin(), more.end());
  return values;
}

// The bucket's point from a query that yields one count.
Point CountPoint(db::clickhouse::Pool& pool, const std::string& sql, const db::BoundValues& values, int64_t start) {
  absl::StatusOr<std::optional<db::clickhouse::Row>> row = pool.QueryRow(sql, values);
  if (!row.ok()) return row.status();
  if (!row->has_value()) return std::nullopt;
  absl::StatusOr<int64_t> count = (*row)->Int64(0);
  if (!count.ok()) return count.status();
  return SeriesPoint(start, "", static_cast<double>(*count));
}

}  // namespace

std::string_view TrafficColumnName(TrafficColumn column) {
  return column == TrafficColumn::kInput ? "acctinputoctets" : "acctoutputoctets";
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalOnlineUsersTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype) const {
  const AccountingFilter tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const std::string sql = absl::StrCat(
      "select uniq(callingstationid) from radacct where (acctstarttime >= ? and acctstarttime < ?) and "
      "acctstoptime > ? ",
      tail.where);
  logging::Debug(sql);
  const int64_t lookBackFrom = starttime - kOnlineLookBack;
  absl::StatusOr<std::vector<StatisticItemArray>> series = WalkSeries(
      starttime, stoptime, step, "Can't get result from clickhouse", [&](int64_t start, int64_t stop) -> Point {
        return CountPoint(*DB, sql, Concat({lookBackFrom, stop, start}, tail.values), start);
      });
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalSessionTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype) const {
  return getTotalTimeStat("select count() from radacct where acctstarttime>=? and acctstarttime<? ", starttime,
                          stoptime, step, apDomain, nasIP, ssidtype);
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::getTotalTimeStat(
    std::string_view sqlQuery, int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain,
    const std::string& nasIP, models::SsidType ssidtype) const {
  const AccountingFilter tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const std::string sql = absl::StrCat(std::string(sqlQuery), tail.where);
  logging::Debug(sql);
  absl::StatusOr<std::vector<StatisticItemArray>> series = WalkSeries(
      starttime, stoptime, step, "Can't get result from clickhouse", [&](int64_t start, int64_t stop) -> Point {
        return CountPoint(*DB, sql, Concat({start, stop}, tail.values), start);
      });
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalTrafficTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, const std::string& nasIP,
    TrafficColumn traffic, models::SsidType ssidtype) const {
  const std::string column(TrafficColumnName(traffic));
  const AccountingFilter tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const std::string sql = absl::StrCat(
      absl::StrReplaceAll("select SUM(%s) from radacct where acctstarttime>=? and acctstarttime<? ", {{"%s", column}}),
      tail.where);
  logging::Debug(sql);
  return WalkSeries(starttime, stoptime, step, "Can't get total traffic for period",
                    [&](int64_t start, int64_t stop) -> Point {
                      absl::StatusOr<std::optional<db::clickhouse::Row>> row =
                          DB->QueryRow(sql, Concat({start, stop}, tail.values));
                      if (!row.ok()) return row.status();
                      if (!row->has_value()) return std::nullopt;
                      absl::StatusOr<std::string> sum = (*row)->Text(0);
                      if (!sum.ok()) return sum.status();
                      return SeriesPoint(start, column, SetStringToBigIntNotNull(*sum).convert_to<double>());
                    });
}

}  // namespace dao
