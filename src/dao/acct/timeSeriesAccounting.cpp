// The per-user series over radacct: session time, traffic, connections, users and devices per
// bucket of the walk. The service asks one statement per series; with perBucketSeries, one
// query per bucket, the form the statement must always agree with.
#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/seriesConditions.h"
#include "dao/acct/seriesWalk.h"
#include "dao/acct/stringToBigInt.h"
#include "db/clickhouse/pool.h"

namespace dao {
namespace {

using Point = absl::StatusOr<std::optional<StatisticItemArray>>;
using db::clickhouse::Row;

// The sums of columns 1 to `count` of a bucket's row, read as GetAccountingFieldsSum reads its
// row: no row, NULL or unreadable text give 0.
std::vector<BigInt> SumsOf(const Row* row, size_t count) {
  // Every sum starts at 0 and is replaced only by a value that could be read, so the result has
  // `count` entries whatever the row holds and the point functions can index it unchecked.
  std::vector<BigInt> sums(count);
  // Sum i sits in column i + 1 because column 0 holds the bucket key. With count 3 the loop reads
  // columns 1 to 3; a row with fewer columns ends it early.
  for (size_t i = 0; row != nullptr && i < count && i + 1 < row->ColumnCount(); ++i) {
    absl::StatusOr<bool> isNull = row->IsNull(i + 1);
    if (!isNull.ok() || *isNull) continue;
    absl::StatusOr<std::string> text = row->Text(i + 1);
    if (text.ok()) sums[i] = SetStringToBigIntNotNull(*text);
  }
  return sums;
}

// Mean session time, the remainder dropped: sums[0] sessions of sums[1] seconds in all.
StatisticItemArray SessionTimePoint(int64_t time, const std::string& name, const std::vector<BigInt>& sums) {
  // A division by zero sessions would throw, so the mean is then 0. Otherwise 100 seconds over 3
  // sessions give 33.
  const BigInt mean = sums[0] == 0 ? BigInt(0) : BigInt(sums[1] / sums[0]);
  return SeriesPoint(time, name, static_cast<double>(mean.convert_to<int64_t>()));
}

// The users' view: what the network sent them (acctoutputoctets, sums[2]) is their input.
StatisticItemArray TrafficPoint(int64_t time, const std::string& inName, const std::string& outName,
                                const std::vector<BigInt>& sums) {
  // sums[0], the session count, plays no part here. Sums of 5, 10 and 70 give inName 70 and
  // outName 10, in that order.
  StatisticItemArray point = SeriesPoint(time, inName, sums[2].convert_to<double>());
  AddSeriesItem(point, outName, sums[1].convert_to<double>());
  return point;
}

// A point with one count from column 1 of the bucket's row; 0 without a row.
RowPoint CountPoint(const std::string& name) {
  // The name is captured by value because the returned function outlives this call.
  return [name](int64_t time, const Row* row) -> absl::StatusOr<StatisticItemArray> {
    if (row == nullptr) return SeriesPoint(time, name, 0);
    absl::StatusOr<int64_t> count = row->Int64(1);
    // Unlike in SumsOf, a count that can't be read is not taken as 0: its error goes back to the
    // collector and fails the series.
    if (!count.ok()) return count.status();
    return SeriesPoint(time, name, static_cast<double>(*count));
  };
}

// The per-bucket form of a series of sums: one GetAccountingFieldsSum per bucket.
absl::StatusOr<std::vector<StatisticItemArray>> SumsPerBucket(
    const AcctDao& dao, const SeriesFilter& filter, const std::vector<domains::Column>& fields,
    const std::vector<Bucket>& buckets, std::string_view failure,
    const std::function<StatisticItemArray(int64_t time, const std::vector<BigInt>& sums)>& point) {
  return WalkSeries(buckets, failure, [&](int64_t start, int64_t stop) -> Point {
    absl::StatusOr<std::vector<BigInt>> sums = dao.GetAccountingFieldsSum(filter.For(start, stop), fields);
    if (!sums.ok()) return sums.status();
    return point(start, *sums);
  });
}

// The per-bucket form of a series of counts: one GetAccountingListSize per bucket.
absl::StatusOr<std::vector<StatisticItemArray>> CountsPerBucket(const AcctDao& dao, const SeriesFilter& filter,
                                                                ListSizeTemplate count, const Sql& field,
                                                                const std::vector<Bucket>& buckets,
                                                                std::string_view failure, const std::string& name) {
  return WalkSeries(buckets, failure, [&](int64_t start, int64_t stop) -> Point {
    absl::StatusOr<int64_t> n = dao.GetAccountingListSize(count, field, filter.For(start, stop));
    if (!n.ok()) return n.status();
    return SeriesPoint(start, name, static_cast<double>(*n));
  });
}

}  // namespace

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetSessionTimeStat(
    const std::string& graphName, const Buckets& buckets, const std::string& username,
    const std::string& domain, const std::string& ssid, const std::string& nasIP,
    const std::vector<std::string>& roleDomains) const {
  const SeriesFilter filter =
      accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains, Sql(" and acctsessiontime > 0 "));
  const std::vector<domains::Column> fields = {"acctsessiontime"};
  constexpr char kFailure[] = "Can't get session time sum";
  const auto point = [&](int64_t time, const std::vector<BigInt>& sums) {
    return SessionTimePoint(time, graphName, sums);
  };
  if (perBucketSeries) return SumsPerBucket(*this, filter, fields, buckets.list, kFailure, point);
  return StartTimeSeries(*DB, buckets.list,
                         {.aggregates = CountAndSums(fields), .filter = filter}, kFailure,
                         [&](int64_t time, const Row* row) -> absl::StatusOr<StatisticItemArray> {
                           return point(time, SumsOf(row, fields.size() + 1));
                         });
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTrafficStat(
    const std::string& inName, const std::string& outName, const Buckets& buckets,
    const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains, bool dashdoard) const {
  const SeriesFilter filter = accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains,
                                                     dashdoard ? Sql(" and username != '' ") : Sql());
  const std::vector<domains::Column> fields = {"acctinputoctets", "acctoutputoctets"};
  constexpr char kFailure[] = "Can't get traffic statistic";
  const auto point = [&](int64_t time, const std::vector<BigInt>& sums) {
    return TrafficPoint(time, inName, outName, sums);
  };
  if (perBucketSeries) return SumsPerBucket(*this, filter, fields, buckets.list, kFailure, point);
  return StartTimeSeries(*DB, buckets.list,
                         {.aggregates = CountAndSums(fields), .filter = filter}, kFailure,
                         [&](int64_t time, const Row* row) -> absl::StatusOr<StatisticItemArray> {
                           return point(time, SumsOf(row, fields.size() + 1));
                         });
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetUserStat(
    const std::string& graphName, const Buckets& buckets, const std::string& username,
    const std::string& domain, const std::string& ssid, const std::string& nasIP,
    const std::vector<std::string>& roleDomains) const {
  const SeriesFilter filter = accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains, Sql());
  constexpr char kFailure[] = "Can't get users count";
  if (perBucketSeries) {
    return CountsPerBucket(*this, filter, ListSizeTemplate::kCount, Sql(), buckets.list, kFailure, graphName);
  }
  return StartTimeSeries(*DB, buckets.list,
                         {.aggregates = ListSizeAggregate(ListSizeTemplate::kCount, Sql()), .filter = filter},
                         kFailure, CountPoint(graphName));
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetUserPresentStat(
    const std::string& columnName, const Buckets& buckets, const std::string& username,
    const std::string& domain, const std::string& ssid, const std::string& nasIP,
    const std::vector<std::string>& roleDomains) const {
  return getPresentStat(Sql("lower(username), domain"), columnName, buckets, username, domain, ssid, nasIP,
                        roleDomains);
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetClientsPresentStat(
    const std::string& columnName, const Buckets& buckets, const std::string& username,
    const std::string& domain, const std::string& ssid, const std::string& nasIP,
    const std::vector<std::string>& roleDomains) const {
  return getPresentStat(Sql("callingstationid"), columnName, buckets, username, domain, ssid, nasIP,
                        roleDomains);
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::getPresentStat(
    const Sql& field, const std::string& columnName, const Buckets& buckets, const std::string& username,
    const std::string& domain, const std::string& ssid, const std::string& nasIP,
    const std::vector<std::string>& roleDomains) const {
  const SeriesFilter filter = accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains, Sql());
  const std::string failure = absl::StrCat("Can't get count of ", field.text());
  if (perBucketSeries) {
    return CountsPerBucket(*this, filter, ListSizeTemplate::kUniq, field, buckets.list, failure, columnName);
  }
  return StartTimeSeries(*DB, buckets.list,
                         {.aggregates = ListSizeAggregate(ListSizeTemplate::kUniq, field), .filter = filter}, failure,
                         CountPoint(columnName));
}

}  // namespace dao
