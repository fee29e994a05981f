// The registration series of RetrieveTimeStatistic: one query per bucket of the calendar walk.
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

// Walks [starttime, stoptime) and asks `bucket(start, stop)` for each bucket's items. A bucket
// without a row makes the whole series empty: a count query that returns nothing has no
// meaningful answer for any bucket.
template <class Bucket>
absl::StatusOr<std::vector<StatisticItemArray>> WalkBuckets(int64_t starttime, int64_t stoptime, int64_t step,
                                                            const Bucket& bucket) {
  std::vector<StatisticItemArray> series;
  while (starttime < stoptime) {
    const int64_t periodStop = normalizeInterval(starttime, stoptime, step);
    absl::StatusOr<BucketItems> items = bucket(starttime, periodStop);
    if (!items.ok()) return items.status();
    if (!items->has_value()) {
      logging::Debug("No rows in result set");
      return std::vector<StatisticItemArray>{};
    }
    StatisticItemArray& point = series.emplace_back();
    point.set_time(starttime);
    for (ItemGraphSingle& item : **items) *point.add_item() = std::move(item);
    starttime = periodStop;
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

absl::StatusOr<BucketItems> AuthTypeItems(const std::vector<db::mysql::Row>& rows) {
  std::map<std::string, double, AuthTypeOrder> counts = {{"0", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}};
  for (const db::mysql::Row& row : rows) {
    absl::StatusOr<double> count = row.Double(0);
    if (!count.ok()) return count.status();
    absl::StatusOr<std::optional<std::string>> type = row.Text(1);
    if (!type.ok()) return type.status();
    if (!type->has_value() || (*type)->empty()) continue;
    counts[**type] = *count;
  }
  std::vector<ItemGraphSingle> items;
  items.reserve(counts.size());
  for (auto& [name, count] : counts) items.push_back(Item(name, count));
  return BucketItems(std::move(items));
}

}  // namespace

absl::StatusOr<std::vector<StatisticItemArray>> StatDao::GetTotalRadstatUsersTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype, bool update) const {
  const RadstatFilter tail = radstatWhereTail(ssidtype, update, apDomain, nasIP);
  const std::string sql = registeredUsersCountQuery(update, tail.text);
  logging::Debug(sql);
  return WalkBuckets(starttime, stoptime, step, [&](int64_t start, int64_t stop) -> absl::StatusOr<BucketItems> {
    absl::StatusOr<std::optional<db::mysql::Row>> row = DB->QueryRow(sql, radstatTimeValues(start, stop, tail.values));
    if (!row.ok()) return row.status();
    if (!row->has_value()) return BucketItems();
    absl::StatusOr<double> count = (*row)->Double(0);
    if (!count.ok()) return count.status();
    return BucketItems({Item("", *count)});
  });
}

absl::StatusOr<std::vector<StatisticItemArray>> StatDao::GetTotalAuthTypeTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, models::SsidType ssidtype,
    bool update) const {
  const RadstatFilter tail = radstatWhereTail(ssidtype, update, apDomain, "");
  const std::string sql = authTypeCountQuery(update, tail.text);
  logging::Debug(sql);
  return WalkBuckets(starttime, stoptime, step, [&](int64_t start, int64_t stop) -> absl::StatusOr<BucketItems> {
    absl::StatusOr<std::vector<db::mysql::Row>> rows = DB->Query(sql, radstatTimeValues(start, stop, tail.values));
    if (!rows.ok()) return rows.status();
    return AuthTypeItems(*rows);
  });
}

}  // namespace dao
