// The dashboard totals over radacct: devices online, sessions started and traffic per bucket of
// the walk. The service asks one statement per series; with perBucketSeries, one query per
// bucket, the form the statement must always agree with.
#include <algorithm>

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
using db::clickhouse::Row;

// Sessions that started up to this long before the requested start can still be online in it.
constexpr int64_t kOnlineLookBack = 1209600;  // fourteen days

constexpr char kTotalsFailure[] = "Can't get result from clickhouse";
constexpr char kTrafficFailure[] = "Can't get total traffic for period";

db::BoundValues Concat(db::BoundValues values, const db::BoundValues& more) {
  values.insert(values.end(), more.begin(), more.end());
  return values;
}

// The bucket's point from a query that yields one count.
Point CountPoint(db::clickhouse::Pool& pool, const std::string& sql, const db::BoundValues& values, int64_t start) {
  absl::StatusOr<std::optional<Row>> row = pool.QueryRow(sql, values);
  if (!row.ok()) return row.status();
  if (!row->has_value()) return std::nullopt;
  absl::StatusOr<int64_t> count = (*row)->Int64(0);
  if (!count.ok()) return count.status();
  return SeriesPoint(start, "", static_cast<double>(*count));
}

// A point with the count in column 1 of the bucket's row of the statement; 0 without a row, as
// the bucket's own count over no rows.
absl::StatusOr<StatisticItemArray> GroupCountPoint(int64_t time, const Row* row) {
  if (row == nullptr) return SeriesPoint(time, "", 0);
  absl::StatusOr<int64_t> count = row->Int64(1);
  if (!count.ok()) return count.status();
  return SeriesPoint(time, "", static_cast<double>(*count));
}

}  // namespace

std::string_view TrafficColumnName(TrafficColumn column) {
  return column == TrafficColumn::kInput ? "acctinputoctets" : "acctoutputoctets";
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalOnlineUsersTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype) const {
  const AccountingFilter tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const int64_t lookBackFrom = starttime - kOnlineLookBack;
  absl::StatusOr<std::vector<StatisticItemArray>> series;
  if (perBucketSeries) {
    const std::string sql = absl::StrCat(
        "select uniq(callingstationid) from radacct where (acctstarttime >= ? and acctstarttime < ?) and "
        "acctstoptime > ? ",
        tail.where);
    logging::Debug(sql);
    series = WalkSeries(starttime, stoptime, step, kTotalsFailure, [&](int64_t start, int64_t stop) -> Point {
      return CountPoint(*DB, sql, Concat({lookBackFrom, stop, start}, tail.values), start);
    });
  } else {
    series = onlineUsersSeries(WalkBuckets(starttime, stoptime, step), lookBackFrom, tail);
  }
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::onlineUsersSeries(const std::vector<Bucket>& buckets,
                                                                          int64_t lookBackFrom,
                                                                          const AccountingFilter& tail) const {
  // No session starts before 0 (and the server refuses a negative bound on acctstarttime).
  if (buckets.empty() || buckets.back().stop <= 0) {
    return CollectSeries(buckets, db::clickhouse::Result(), [](int64_t) { return -1; }, GroupCountPoint);
  }
  // A session counts in every bucket it overlaps under the per-bucket condition: the buckets
  // that stop after it starts (from the number of stops not after its start on) and start
  // before it stops (up to the number of starts not after its last second).
  const SqlPiece first = PointsNotAfter("toInt64(acctstarttime)", "stop", CutStops(buckets), true);
  const SqlPiece end = PointsNotAfter("(toInt64(acctstoptime) - 1)", "start", CutStarts(buckets), true);
  db::BoundValues values = Concat(end.values, first.values);
  values = Concat(std::move(values), {std::max<int64_t>(lookBackFrom, 0), buckets.back().stop, buckets.front().start});
  values = Concat(std::move(values), tail.values);
  const SqlPiece statement = WithClause(
      {&end, &first},
      absl::StrCat("select toInt64(arrayJoin(range(toUInt64(greatest(", end.text, " - (", first.text,
                   " AS first_bucket), 0))))) + first_bucket as bucket, uniq(callingstationid) from radacct where "
                   "(acctstarttime >= ? and acctstarttime < ?) and acctstoptime > ? ",
                   tail.where, " group by bucket"),
      std::move(values));
  LogQuery(statement.text, statement.values);
  absl::StatusOr<db::clickhouse::Result> result = DB->Query(statement.text, statement.values);
  absl::StatusOr<std::vector<StatisticItemArray>> series =
      result.ok() ? CollectSeries(buckets, *result, [](int64_t key) { return static_cast<int>(key); }, GroupCountPoint)
                  : result.status();
  if (!series.ok()) logging::Error(kTotalsFailure, {{"error", series.status()}});
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalSessionTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype) const {
  if (perBucketSeries) {
    return getTotalTimeStat("select count() from radacct where acctstarttime>=? and acctstarttime<? ", starttime,
                            stoptime, step, apDomain, nasIP, ssidtype);
  }
  const AccountingFilter tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const std::string where = absl::StrCat(" where acctstarttime>=? and acctstarttime<? ", tail.where);
  absl::StatusOr<std::vector<StatisticItemArray>> series =
      StartTimeSeries(*DB, WalkBuckets(starttime, stoptime, step),
                      {.aggregates = "count()", .where = where, .whereValues = tail.values}, kTotalsFailure,
                      GroupCountPoint);
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::getTotalTimeStat(
    std::string_view sqlQuery, int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain,
    const std::string& nasIP, models::SsidType ssidtype) const {
  const AccountingFilter tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const std::string sql = absl::StrCat(std::string(sqlQuery), tail.where);
  logging::Debug(sql);
  absl::StatusOr<std::vector<StatisticItemArray>> series = WalkSeries(
      starttime, stoptime, step, kTotalsFailure, [&](int64_t start, int64_t stop) -> Point {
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
  // The sum arrives as decimal text; empty or unreadable text counts as 0.
  const auto sumPoint = [&](int64_t time,
                            const absl::StatusOr<std::string>& sum) -> absl::StatusOr<StatisticItemArray> {
    if (!sum.ok()) return sum.status();
    return SeriesPoint(time, column, SetStringToBigIntNotNull(*sum).convert_to<double>());
  };
  if (!perBucketSeries) {
    const std::string where = absl::StrCat(" where acctstarttime>=? and acctstarttime<? ", tail.where);
    const std::string aggregate = absl::StrCat("SUM(", column, ")");
    return StartTimeSeries(*DB, WalkBuckets(starttime, stoptime, step),
                           {.aggregates = aggregate, .where = where, .whereValues = tail.values}, kTrafficFailure,
                           [&](int64_t time, const Row* row) -> absl::StatusOr<StatisticItemArray> {
                             return sumPoint(time, row == nullptr ? std::string() : row->Text(1));
                           });
  }
  const std::string sql = absl::StrCat(
      absl::StrReplaceAll("select SUM(%s) from radacct where acctstarttime>=? and acctstarttime<? ", {{"%s", column}}),
      tail.where);
  logging::Debug(sql);
  return WalkSeries(starttime, stoptime, step, kTrafficFailure, [&](int64_t start, int64_t stop) -> Point {
    absl::StatusOr<std::optional<Row>> row = DB->QueryRow(sql, Concat({start, stop}, tail.values));
    if (!row.ok()) return row.status();
    if (!row->has_value()) return std::nullopt;
    return sumPoint(start, (*row)->Text(0));
  });
}

}  // namespace dao
