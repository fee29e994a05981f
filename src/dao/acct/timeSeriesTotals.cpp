// The dashboard totals over radacct: devices online, sessions started and traffic per bucket of
// the walk. The service asks one statement per series; with perBucketSeries, one query per
// bucket, the form the statement must always agree with. Each operation picks its form; the
// SQL of both is in seriesConditions.
#include <functional>

#include "absl/strings/str_cat.h"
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

// The bucket's point from the row of its query; none when the query gave no row.
using BucketRowPoint = std::function<absl::StatusOr<StatisticItemArray>(int64_t start, const Row& row)>;

// The per-bucket form: one query per bucket, its text (the same for every bucket) logged once,
// as for the whole requested range, in the name of `caller`.
absl::StatusOr<std::vector<StatisticItemArray>> PerBucket(db::clickhouse::Pool& pool, const Buckets& buckets,
                                                          std::string_view failure,
                                                          const std::function<Sql(int64_t, int64_t)>& query,
                                                          const BucketRowPoint& point, std::source_location caller) {
  logging::Debug(query(buckets.starttime, buckets.stoptime).text(), {}, caller);
  return WalkSeries(buckets.list, failure, [&](int64_t start, int64_t stop) -> Point {
    const Sql sql = query(start, stop);
    absl::StatusOr<std::optional<Row>> row = pool.QueryRow(sql.text(), sql.values());
    if (!row.ok()) return row.status();
    if (!row->has_value()) return std::nullopt;
    return point(start, **row);
  });
}

// The bucket's point from a query that yields one count.
absl::StatusOr<StatisticItemArray> CountPoint(int64_t start, const Row& row) {
  absl::StatusOr<int64_t> count = row.Int64(0);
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

std::string_view TrafficColumnName(TrafficColumn column) { return TrafficColumnOf(column).name(); }

domains::Column TrafficColumnOf(TrafficColumn column) {
  if (column == TrafficColumn::kInput) return "acctinputoctets";
  return "acctoutputoctets";
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalOnlineUsersTimeStat(
    const Buckets& buckets, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype) const {
  const Sql tail = totalsFilterTail(apDomain, nasIP, ssidtype);
  const int64_t lookBackFrom = buckets.starttime - kOnlineLookBack;
  absl::StatusOr<std::vector<StatisticItemArray>> series =
      perBucketSeries ? PerBucket(
                            *DB, buckets, kTotalsFailure,
                            [&](int64_t start, int64_t stop) {
                              return OnlineUsersBucketQuery(tail, lookBackFrom, start, stop);
                            },
                            CountPoint, std::source_location::current())
                      : onlineUsersSeries(buckets.list, lookBackFrom, tail);
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::onlineUsersSeries(const std::vector<Bucket>& buckets,
                                                                          int64_t lookBackFrom,
                                                                          const Sql& tail) const {
  // No session starts before 0 (and the server refuses a negative bound on acctstarttime).
  if (buckets.empty() || buckets.back().stop <= 0) {
    return CollectSeries(buckets, db::clickhouse::Result(), [](int64_t) { return -1; }, GroupCountPoint);
  }
  const Sql statement = OnlineUsersStatement(buckets, lookBackFrom, tail);
  LogQuery(statement.text(), statement.values());
  absl::StatusOr<db::clickhouse::Result> result = DB->Query(statement.text(), statement.values());
  absl::StatusOr<std::vector<StatisticItemArray>> series =
      result.ok() ? CollectSeries(buckets, *result, [](int64_t key) { return static_cast<int>(key); }, GroupCountPoint)
                  : result.status();
  if (!series.ok()) logging::Error(kTotalsFailure, {{"error", series.status()}});
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalSessionTimeStat(
    const Buckets& buckets, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype) const {
  const SeriesFilter filter = totalsSeriesFilter(totalsFilterTail(apDomain, nasIP, ssidtype));
  if (perBucketSeries) return getTotalTimeStat(filter, buckets);
  absl::StatusOr<std::vector<StatisticItemArray>> series =
      StartTimeSeries(*DB, buckets.list,
                      {.aggregates = Sql("count()"), .filter = filter}, kTotalsFailure, GroupCountPoint);
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::getTotalTimeStat(const SeriesFilter& filter,
                                                                         const Buckets& buckets) const {
  absl::StatusOr<std::vector<StatisticItemArray>> series = PerBucket(
      *DB, buckets, kTotalsFailure,
      [&](int64_t start, int64_t stop) { return TotalSessionsBucketQuery(filter, start, stop); }, CountPoint,
      std::source_location::current());
  if (series.ok()) logging::Debug("Statistics received");
  return series;
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTotalTrafficTimeStat(
    const Buckets& buckets, const std::string& apDomain, const std::string& nasIP, TrafficColumn traffic,
    models::SsidType ssidtype) const {
  const domains::Column column = TrafficColumnOf(traffic);
  const std::string name(column.name());
  const SeriesFilter filter = totalsSeriesFilter(totalsFilterTail(apDomain, nasIP, ssidtype));
  // The sum arrives as decimal text; empty or unreadable text counts as 0.
  const auto sumPoint = [&](int64_t time,
                            const absl::StatusOr<std::string>& sum) -> absl::StatusOr<StatisticItemArray> {
    if (!sum.ok()) return sum.status();
    return SeriesPoint(time, name, SetStringToBigIntNotNull(*sum).convert_to<double>());
  };
  if (perBucketSeries) {
    return PerBucket(
        *DB, buckets, kTrafficFailure,
        [&](int64_t start, int64_t stop) { return TotalTrafficBucketQuery(column, filter, start, stop); },
        [&](int64_t start, const Row& row) { return sumPoint(start, row.Text(0)); }, std::source_location::current());
  }
  Sql aggregate("SUM(");
  aggregate.AddName(column).Add(")");
  return StartTimeSeries(*DB, buckets.list, {.aggregates = aggregate, .filter = filter},
                         kTrafficFailure, [&](int64_t time, const Row* row) -> absl::StatusOr<StatisticItemArray> {
                           return sumPoint(time, row == nullptr ? std::string() : row->Text(1));
                         });
}

}  // namespace dao
