// The named accounts of a domain ranked by traffic: the number of accounts, then one page of
// the ranking.
#include <array>
#include <optional>
#include <vector>

#include "absl/status/status.h"
#include "absl/strings/str_cat.h"
#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "dao/stat/ssidTypeFilter.h"
#include "db/clickhouse/pool.h"
#include "db/common/callTasks.h"
#include "domains/domainsUtils.h"
#include "logging/logging.h"

namespace dao {
namespace {

// The result names of the list query that may rank it. The caller's key is only compared with
// these; the text written into ORDER BY is always one of them.
constexpr std::array<domains::Column, 6> kRankingKeys = {
    "octets_total", "octets_in", "octets_out", "octets_total_avg", "octets_in_avg", "octets_out_avg"};

// The fixed key equal to `orderBy`, or null.
const domains::Column* rankingKey(const std::string& orderBy) {
  for (const domains::Column& key : kRankingKeys) {
    if (orderBy == key.name()) return &key;
  }
  return nullptr;
}

absl::StatusOr<activeUserStat> ReadActiveUser(const db::clickhouse::Row& row) {
  activeUserStat user;
  ASSIGN_OR_RETURN(user.username, row.Text(0));
  ASSIGN_OR_RETURN(user.domain, row.Text(1));
  ASSIGN_OR_RETURN(user.octetsTotal, ReadSum(row, 2));
  ASSIGN_OR_RETURN(user.octetsIn, ReadSum(row, 3));
  ASSIGN_OR_RETURN(user.octetsOut, ReadSum(row, 4));
  ASSIGN_OR_RETURN(user.octetsTotalAvg, row.Double(5));
  ASSIGN_OR_RETURN(user.octetsInAvg, row.Double(6));
  ASSIGN_OR_RETURN(user.octetsOutAvg, row.Double(7));
  return user;
}

// One page of the ranking by `key`, one of kRankingKeys.
Sql topUsersQuery(const Sql& filter, domains::Column key, uint32_t offset, uint32_t count) {
  Sql query(
      "select lower(username), reverseUTF8(domain), sum(acctinputoctets + acctoutputoctets) octets_total, "
      "sum(acctinputoctets) octets_in, sum(acctoutputoctets) octets_out, "
      "avg((acctinputoctets + acctoutputoctets) / greatest(1, acctsessiontime)) octets_total_avg, "
      "avg(acctinputoctets  / greatest(1, acctsessiontime)) octets_in_avg, "
      "avg(acctoutputoctets / greatest(1, acctsessiontime)) octets_out_avg from radacct where ");
  query.Append(filter).Add(" group by lower(username), domain order by ").AddName(key);
  return query.Add(" desc limit ?, ?", offset, count);
}

}  // namespace

absl::StatusOr<TopActiveUsers> AcctDao::GetTopActiveUsers(const std::string& domain, const std::string& orderBy,
                                                          int64_t starttime, int64_t endtime, uint32_t count,
                                                          uint32_t offset, models::SsidType ssidtype) const {
  const Sql filter = topUsersFilter(domain, starttime, endtime, ssidtype);
  const domains::Column* key = rankingKey(orderBy);
  // The count and the page need nothing of each other, so they run side by side. The page's
  // answer is looked at only where the count leads to it, and its failure told after the
  // count's records, as when it ran second. An unknown key sends no page query.
  std::optional<db::clickhouse::Row> total;
  absl::StatusOr<db::clickhouse::Result> rows;
  std::vector<db::CallTask> tasks = {[&]() -> absl::Status {
    Sql query("select uniq(lower(username), domain) from radacct where ");
    query.Append(filter);
    ASSIGN_OR_RETURN(total, DB->QueryRow(query.text(), query.values()));
    return absl::OkStatus();
  }};
  if (key != nullptr) {
    tasks.push_back([&]() -> absl::Status {
      const Sql page = topUsersQuery(filter, *key, offset, count);
      rows = DB->Query(page.text(), page.values());
      return absl::OkStatus();
    });
  }
  RETURN_IF_ERROR(db::RunSideBySide(tasks, callQueryParallelism));

  TopActiveUsers top;
  if (!total.has_value()) {
    logging::Debug("No rows in result set");
    return top;
  }
  ASSIGN_OR_RETURN(top.totalCount, total->UInt64(0));
  if (key == nullptr) {
    absl::Status rejected = absl::InvalidArgumentError(absl::StrCat("unsupported order: ", orderBy));
    logging::Error("Can't make query", {{"error", rejected}});
    return rejected;
  }
  if (!rows.ok()) {
    logging::Error("Can't make query", {{"error", rows.status()}});
    return rows.status();
  }
  ASSIGN_OR_RETURN(top.users, ReadEveryRow(*rows, ReadActiveUser, "Can't get top active users"));
  return top;
}

}  // namespace dao
