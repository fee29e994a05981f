// The registration series of RetrieveTimeStatistic. The service asks one statement per series;
// with perBucketSeries, or on a server without JSON_TABLE and window functions, which that
// statement uses, one query per bucket of the calendar walk the caller made, the form the
// statement must always agree with.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dao/stat/StatDao.h"
#include "dao/stat/radstatQueries.h"
#include "dao/utils/interval.h"
#include "db/mysql/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// The items of one bucket, or nullopt when its query answered no row at all.
using BucketItems = std::optional<std::vector<ItemGraphSingle>>;

ItemGraphSingle Item(std::string name, double value) {
  ItemGraphSingle item;
  item.set_name(std::move(name));
  item.set_value(value);
  return item;
}

// Asks `bucket(start, stop)` for the items of each bucket in order. A bucket without a row
// makes the whole series empty: a count query that returns nothing has no meaningful answer
// for any bucket.
template <class BucketItemsOf>
absl::StatusOr<std::vector<StatisticItemArray>> WalkPerBucket(const std::vector<Bucket>& buckets,
                                                              const BucketItemsOf& bucket) {
  std::vector<StatisticItemArray> series;
  for (const Bucket& b : buckets) {
    absl::StatusOr<BucketItems> items = bucket(b.start, b.stop);
    if (!items.ok()) return items.status();
    if (!items->has_value()) {
      logging::Debug("No rows in result set");
      return std::vector<StatisticItemArray>{};
    }
    StatisticItemArray& point = series.emplace_back();
    point.set_time(b.start);
    for (ItemGraphSingle& item : **items) *point.add_item() = std::move(item);
  }
  return series;
}

// "0" to "4" are the authentication types every point reports, even at zero; they come first,
// in that order, and the others follow by name, so equal data always gives equal points.
struct AuthTypeOrder {
  static int Rank(const std::string& name) {
    static constexpr const char* kFixed[] = {"0", "1", "2", "3", "4"};
    for (int i = 0; i < 5; ++i) {
      if (name == kFixed[i]) return i;
    }
    return 5;
  }
  bool operator()(const std::string& a, const std::string& b) const {
    const int ra = Rank(a), rb = Rank(b);
    return ra != rb ? ra < rb : a < b;
  }
};

using AuthTypeCounts = std::map<std::string, double, AuthTypeOrder>;

AuthTypeCounts NoAuthTypes() { return {{"0", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}}; }

// Adds a row of a bucket's count and auth_type (from column `first` on): an empty type counts
// nowhere.
absl::Status AddAuthType(AuthTypeCounts& counts, const db::mysql::Row& row, size_t first) {
  absl::StatusOr<double> count = row.Double(first);
  if (!count.ok()) return count.status();
  absl::StatusOr<std::optional<std::string>> type = row.Text(first + 1);
  if (!type.ok()) return type.status();
  if (type->has_value() && !(*type)->empty()) counts[**type] = *count;
  return absl::OkStatus();
}

std::vector<ItemGraphSingle> AuthTypeItemList(const AuthTypeCounts& counts) {
  std::vector<ItemGraphSingle> items;
  items.reserve(counts.size());
  for (const auto& [name, count] : counts) items.push_back(Item(name, count));
  return items;
}

absl::StatusOr<BucketItems> AuthTypeItems(const std::vector<db::mysql::Row>& rows) {
  AuthTypeCounts counts = NoAuthTypes();
  for (const db::mysql::Row& row : rows) {
    if (absl::Status added = AddAuthType(counts, row, 0); !added.ok()) return added;
  }
  return BucketItems(AuthTypeItemList(counts));
}

// The series of one statement's rows: column 0 numbers the range of `list` a row counts in;
// `add` takes the row into its bucket's entry. Buckets without rows keep their first entry.
template <class Entry, class Add, class Items>
absl::StatusOr<std::vector<StatisticItemArray>> CollectSeries(const std::vector<Bucket>& buckets,
                                                              const RadstatBucketList& list,
                                                              const std::vector<db::mysql::Row>& rows,
                                                              const Entry& first, const Add& add,
                                                              const Items& itemsOf) {
  std::vector<Entry> entries(buckets.size(), first);
  for (const db::mysql::Row& row : rows) {
    absl::StatusOr<int64_t> k = row.Int64(0);
    if (!k.ok()) return k.status();
    if (*k < 1 || static_cast<size_t>(*k) > list.bucketOf.size() || list.bucketOf[*k - 1] < 0) continue;
    if (absl::Status added = add(entries[list.bucketOf[*k - 1]], row); !added.ok()) return added;
  }
  std::vector<StatisticItemArray> series(buckets.size());
  for (size_t i = 0; i < buckets.size(); ++i) {
    series[i].set_time(buckets[i].start);
    for (ItemGraphSingle& item : itemsOf(entries[i])) *series[i].add_item() = std::move(item);
  }
  return series;
}

// Runs the one-statement form (no statement when no bucket can hold a row) and collects it.
template <class Entry, class Add, class Items>
absl::StatusOr<std::vector<StatisticItemArray>> OneStatementSeries(db::mysql::Pool& pool,
                                                                   const std::vector<Bucket>& buckets, bool update,
                                                                   bool byAuthType, const Sql& tail,
                                                                   const Entry& first, const Add& add,
                                                                   const Items& itemsOf) {
  const RadstatBucketList list = radstatBucketList(buckets);
  const Sql statement = radstatSeriesStatement(update, byAuthType, tail, list);
  if (statement.empty()) return CollectSeries(buckets, list, {}, first, add, itemsOf);
  logging::Debug(statement.text());
  absl::StatusOr<std::vector<db::mysql::Row>> rows = pool.Query(statement.text(), statement.values());
  if (!rows.ok()) return rows.status();
  return CollectSeries(buckets, list, *rows, first, add, itemsOf);
}

}  // namespace

bool StatDao::OneStatement() const { return !perBucketSeries && DB->SupportsJsonTable(); }

absl::StatusOr<std::vector<StatisticItemArray>> StatDao::GetTotalRadstatUsersTimeStat(
    const Buckets& buckets, const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype,
    bool update) const {
  const Sql tail = radstatWhereTail(ssidtype, update, apDomain, nasIP);
  if (OneStatement()) {
    return OneStatementSeries(
        *DB, buckets.list, update, false, tail, 0.0,
        [](double& count, const db::mysql::Row& row) -> absl::Status {
          absl::StatusOr<double> c = row.Double(1);
          if (!c.ok()) return c.status();
          count = *c;
          return absl::OkStatus();
        },
        [](double count) { return std::vector<ItemGraphSingle>{Item("", count)}; });
  }
  logging::Debug(registeredUsersCountQuery(update, buckets.starttime, buckets.stoptime, tail).text());
  return WalkPerBucket(buckets.list, [&](int64_t start, int64_t stop) -> absl::StatusOr<BucketItems> {
    const Sql sql = registeredUsersCountQuery(update, start, stop, tail);
    absl::StatusOr<std::optional<db::mysql::Row>> row = DB->QueryRow(sql.text(), sql.values());
    if (!row.ok()) return row.status();
    if (!row->has_value()) return BucketItems();
    absl::StatusOr<double> count = (*row)->Double(0);
    if (!count.ok()) return count.status();
    return BucketItems({Item("", *count)});
  });
}

absl::StatusOr<std::vector<StatisticItemArray>> StatDao::GetTotalAuthTypeTimeStat(
    const Buckets& buckets, const std::string& apDomain, models::SsidType ssidtype, bool update) const {
  const Sql tail = radstatWhereTail(ssidtype, update, apDomain, "");
  if (OneStatement()) {
    return OneStatementSeries(
        *DB, buckets.list, update, true, tail, NoAuthTypes(),
        [](AuthTypeCounts& counts, const db::mysql::Row& row) { return AddAuthType(counts, row, 1); },
        AuthTypeItemList);
  }
  logging::Debug(authTypeCountQuery(update, buckets.starttime, buckets.stoptime, tail).text());
  return WalkPerBucket(buckets.list, [&](int64_t start, int64_t stop) -> absl::StatusOr<BucketItems> {
    const Sql sql = authTypeCountQuery(update, start, stop, tail);
    absl::StatusOr<std::vector<db::mysql::Row>> rows = DB->Query(sql.text(), sql.values());
    if (!rows.ok()) return rows.status();
    return AuthTypeItems(*rows);
  });
}

}  // namespace dao
