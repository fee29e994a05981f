// The series of returning users, one point per bucket of the bucket walk.
//
// A bucket's value is the groups of its users (as the per-user query counts them over the
// bucket's sessions), less one for each of its users without a registration. Registration is
// a property of the user, whatever the bucket, so the statement form asks ClickHouse once for
// the groups of every (bucket, user) and looks every user up once per call; the per-bucket form
// (perBucketSeries) sends a query and a lookup per bucket and must always answer the same.
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "dao/acct/seriesWalk.h"
#include "dao/mixed/MixedDao.h"
#include "dao/mixed/registrationLookup.h"
#include "dao/mixed/userReturnQuery.h"
#include "dao/utils/interval.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// The bucket's value: a registered user counts all its groups, an unregistered one all but one.
int64_t bucketReturns(const UserReturnRows& rows, const Registrations& registrations) {
  int64_t sum = 0;
  for (size_t row = 0; row < rows.rows().size(); ++row) {
    const int64_t count = rows.count(row);
    sum += registrations.Find(rows.rows()[row].user).has_value() ? count : count - 1;
  }
  return sum;
}

StatisticItemArray point(int64_t time, int64_t value) {
  StatisticItemArray p;
  p.set_time(time);
  p.add_item()->set_value(static_cast<double>(value));
  return p;
}

// A user seen in a bucket, both by number.
struct BucketUser {
  uint32_t bucket;
  uint32_t user;
};

// What the statement gives, read block by block: every user once, and per bucket the sum of
// its users' groups and which users it had.
struct BucketedGroups {
  UserTable users;
  std::vector<BucketUser> seen;
  std::vector<int64_t> groups;  // by bucket
};

absl::Status readBucketRow(const db::clickhouse::Row& row, const StartTimeLayout& layout, BucketedGroups& out) {
  absl::StatusOr<int64_t> key = row.Int64(0);
  if (!key.ok()) return key.status();
  absl::StatusOr<std::string> username = row.Text(1);
  if (!username.ok()) return username.status();
  absl::StatusOr<std::string> domain = row.Text(2);
  if (!domain.ok()) return domain.status();
  absl::StatusOr<int64_t> count = row.Int64(3);
  if (!count.ok()) return count.status();
  const int bucket = BucketOfKey(layout, *key);
  if (bucket < 0 || static_cast<size_t>(bucket) >= out.groups.size()) return absl::OkStatus();
  const uint32_t user = out.users.Number(normalizeKey(*username, *domain));
  out.seen.push_back({static_cast<uint32_t>(bucket), user});
  out.groups[bucket] += *count;
  return absl::OkStatus();
}

}  // namespace

absl::StatusOr<std::vector<StatisticItemArray>> MixedDao::GetTotalUserReturnTimeStat(
    const Buckets& buckets, const std::string& apDomain, models::SsidType ssidtype, int64_t returnPeriodS) const {
  const SessionFilter filter = sessionFilter(apDomain, "", ssidtype);
  if (perBucketSeries) {
    // One text for every bucket: only the bounds bound to it differ.
    logging::Debug(
        userReturnSql(kGroupsPerUser, filter.Where(buckets.starttime, buckets.stoptime), returnPeriodS).text());
    std::vector<StatisticItemArray> series;
    for (const Bucket& b : buckets.list) {
      const Sql sql = userReturnSql(kGroupsPerUser, filter.Where(b.start, b.stop - 1), returnPeriodS);
      absl::StatusOr<UserReturnRows> rows = readUserReturns(*ChDB, sql, kGroupsPerUser, KeyForm::kNormalized);
      if (!rows.ok()) return rows.status();
      absl::StatusOr<Registrations> registrations =
          lookupRegistrations(*MysqlDB, rows->users(), KeyForm::kNormalized, registrationForm, callQueryParallelism);
      if (!registrations.ok()) return registrations.status();
      series.push_back(point(b.start, bucketReturns(*rows, *registrations)));
    }
    return series;
  }

  const StartTimeLayout layout = LayOutStartTimes(buckets.list);
  BucketedGroups read;
  read.groups.assign(buckets.list.size(), 0);
  if (!layout.bounds.empty()) {
    // The per-user template grouped by bucket as well.
    Sql aggregates("lower(username), domain, uniq(lower(username), domain, round(toUInt64(acctstarttime)/");
    aggregates.AddNumber(returnPeriodS).Add("))");
    const Sql statement = StartTimeStatement(layout.bounds, layout.lowest, layout.highest,
                                             StartTimeQuery{.aggregates = aggregates,
                                                            .filter = sessionSeriesFilter(apDomain, "", ssidtype),
                                                            .groupBy = Sql("lower(username), domain")});
    logging::Debug(statement.text());
    // A user appears in many buckets: the text columns keep each name once.
    absl::StatusOr<size_t> rows = ChDB->QueryBlocks(
        statement.text(), statement.values(),
        [&](const std::shared_ptr<const db::clickhouse::Block>& block) {
          for (size_t i = 0; i < block->rows; ++i) {
            if (absl::Status s = readBucketRow(db::clickhouse::Row(block, i), layout, read); !s.ok()) return s;
          }
          return absl::OkStatus();
        },
        db::clickhouse::TextColumns::kShared);
    if (!rows.ok()) return rows.status();
  }
  absl::StatusOr<Registrations> registrations =
      lookupRegistrations(*MysqlDB, read.users, KeyForm::kNormalized, registrationForm, callQueryParallelism);
  if (!registrations.ok()) return registrations.status();
  std::vector<int64_t> values = std::move(read.groups);
  for (const BucketUser& s : read.seen) {
    if (!registrations->Find(s.user).has_value()) --values[s.bucket];
  }
  std::vector<StatisticItemArray> series;
  series.reserve(buckets.list.size());
  for (size_t i = 0; i < buckets.list.size(); ++i) series.push_back(point(buckets.list[i].start, values[i]));
  return series;
}

}  // namespace dao
