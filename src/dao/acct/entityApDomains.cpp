// Usage figures of an access-point domain tree. One statement answers every node: it sums the
// window's rows per stored AP domain, then gives each domain's partial figures to every node
// whose condition takes that domain and merges them per node. The plain form, one query per
// node with the same SQL text for every node, stays as the reference (perNodeApDomains).
#include <map>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityRows.h"
#include "domains/domainsUtils.h"
#include "db/clickhouse/pool.h"
#include "base/statusMacros.h"
#include "logging/logging.h"

namespace dao {
namespace {

constexpr char kSelect[] =
    "select uniq(callingstationid), uniq(lower(username), domain), count(), sum(acctinputoctets), "
    "sum(acctoutputoctets), sum(outputpacketlost), uniq(nasipaddress, ifNull(acctapid, '')) "
    "from radacct where (acctapdomain = reverseUTF8(?) ";

// The seven columns of kSelect. A count beyond 32 bits is a read failure, not a wrapped number.
absl::Status ReadNode(const db::clickhouse::Row& row, ApDomainStat& stat) {
  ASSIGN_OR_RETURN(stat.uniqueMAC, row.UInt32(0));
  ASSIGN_OR_RETURN(stat.uniqueAccount, row.UInt32(1));
  ASSIGN_OR_RETURN(stat.connections, row.UInt32(2));
  ASSIGN_OR_RETURN(stat.inputOctets, ReadSum(row, 3));
  ASSIGN_OR_RETURN(stat.outputOctets, ReadSum(row, 4));
  ASSIGN_OR_RETURN(stat.lostPackets, row.UInt64(5));
  ASSIGN_OR_RETURN(stat.apCount, row.UInt32(6));
  return absl::OkStatus();
}

// One node, then its children in order. The children get the values this node received, not
// its own: each node binds its own name in front of the shared values.
absl::StatusOr<ApDomainStat> getApDomainStat(db::clickhouse::Pool& db, const DomainTree* domain,
                                             const std::string& query, bool isDomainNested,
                                             const db::BoundValues& params) {
  ApDomainStat stat;
  if (domain != nullptr) stat.domain = domain->domain();

  db::BoundValues values{stat.domain};
  // Reversed by the database, "%.name" becomes "eman.%": every sub-domain of the name, whose
  // own "%", "_" and backslashes are characters, not wildcards.
  if (isDomainNested) values.emplace_back(absl::StrCat("%.", domains::EscapeLikeBeforeReversal(stat.domain)));
  values.insert(values.end(), params.begin(), params.end());

  absl::StatusOr<std::optional<db::clickhouse::Row>> row = db.QueryRow(query, values);
  if (row.ok() && !row->has_value()) {
    logging::Debug("No rows in result set");
    return stat;
  }
  absl::Status read = row.ok() ? ReadNode(**row, stat) : row.status();
  if (!read.ok()) {
    logging::Error("Can't get AP Domain statistic", {{"error", read}});
    return read;
  }
  if (domain == nullptr) return stat;
  for (const DomainTree& child : domain->leafs()) {
    absl::StatusOr<ApDomainStat> leaf = getApDomainStat(db, &child, query, isDomainNested, params);
    if (!leaf.ok()) {
      logging::Error("Can't get AP Domain statistic for leaf", {{"error", leaf.status()}});
      return leaf.status();
    }
    stat.leaf.push_back(*std::move(leaf));
  }
  return stat;
}

// ---- The whole tree in one statement ----
//
// The inner query groups the window's rows by stored AP domain with partial aggregates; uniq
// keeps its state, which merges into the figure one uniq over the same rows gives. The outer
// query array-joins each domain to the numbers of the node names its condition takes (the name
// itself, and with nesting every name of which it is a sub-domain: reversed, the name followed
// by "." begins it) and merges per name. The lambda runs once per distinct domain, not per row.
// Names are bound values, reversed by the database as in the per-node form.

// The names are reversed once, in a scalar subquery: as a plain WITH expression 18.16 would
// compute the whole list again wherever the lambda reads one element (13 s instead of 0.8 s for
// 249 names over a month of the 1 M set).
constexpr char kTreeWith[] = "with (select arrayMap(x -> reverseUTF8(x), [";
constexpr char kTreeSelect[] =
    "])) as names select uniqMerge(macs), uniqMerge(accounts), sum(connections), sum(inputOctets), "
    "sum(outputOctets), sum(lost), uniqMerge(aps), node from (select acctapdomain as stored, "
    "uniqState(callingstationid) as macs, uniqState(lower(username), domain) as accounts, "
    "count() as connections, sum(acctinputoctets) as inputOctets, sum(acctoutputoctets) as outputOctets, "
    "sum(outputpacketlost) as lost, uniqState(nasipaddress, ifNull(acctapid, '')) as aps "
    "from radacct where 1 ";
// 18.16 does not count a column that only a lambda reads among the columns a query needs, and
// then fails with "Unknown identifier"; the always-true condition names it outside the lambda.
constexpr char kTreeExact[] =
    " group by acctapdomain) array join arrayFilter(i -> stored = names[i], arrayEnumerate(names)) as node "
    "where length(stored) >= 0 group by node";
constexpr char kTreeNested[] =
    " group by acctapdomain) array join arrayFilter(i -> stored = names[i] or "
    "startsWith(stored, concat(names[i], '.')), arrayEnumerate(names)) as node where length(stored) >= 0 "
    "group by node";

// The distinct node names in pre-order, each with its 1-based number in that list.
void CollectNames(const DomainTree& node, std::vector<std::string>& names, std::map<std::string, size_t>& numbers) {
  if (numbers.emplace(node.domain(), names.size() + 1).second) names.push_back(node.domain());
  for (const DomainTree& child : node.leafs()) CollectNames(child, names, numbers);
}

// A node's figures from its name's row (zeros when no row of the window is its), then its
// children in order: the records and failures of the per-node walk, in its order.
absl::StatusOr<ApDomainStat> treeNode(const DomainTree* domain, const std::map<std::string, size_t>& numbers,
                                      const std::map<uint64_t, db::clickhouse::Row>& rows) {
  ApDomainStat stat;
  if (domain != nullptr) stat.domain = domain->domain();
  auto row = rows.find(numbers.at(stat.domain));
  if (row != rows.end()) {
    if (absl::Status read = ReadNode(row->second, stat); !read.ok()) {
      logging::Error("Can't get AP Domain statistic", {{"error", read}});
      return read;
    }
  }
  if (domain == nullptr) return stat;
  for (const DomainTree& child : domain->leafs()) {
    absl::StatusOr<ApDomainStat> leaf = treeNode(&child, numbers, rows);
    if (!leaf.ok()) {
      logging::Error("Can't get AP Domain statistic for leaf", {{"error", leaf.status()}});
      return leaf.status();
    }
    stat.leaf.push_back(*std::move(leaf));
  }
  return stat;
}

// `tail` holds the conditions every node shares (time, SSID), `shared` their values.
absl::StatusOr<ApDomainStat> treeStatement(db::clickhouse::Pool& db, const DomainTree* domains,
                                           bool isDomainNested, const std::string& tail,
                                           const db::BoundValues& shared) {
  std::vector<std::string> names;
  std::map<std::string, size_t> numbers;
  if (domains != nullptr) {
    CollectNames(*domains, names, numbers);
  } else {
    names.emplace_back();
    numbers.emplace("", 1);
  }
  std::vector<std::string> placeholders(names.size(), "?");
  const std::string sql = absl::StrCat(kTreeWith, absl::StrJoin(placeholders, ", "), kTreeSelect, tail,
                                       isDomainNested ? kTreeNested : kTreeExact);
  db::BoundValues values(names.begin(), names.end());
  values.insert(values.end(), shared.begin(), shared.end());
  logging::Debug(sql);

  absl::StatusOr<db::clickhouse::Result> result = db.Query(sql, values);
  if (!result.ok()) {
    logging::Error("Can't get AP Domain statistic", {{"error", result.status()}});
    return result.status();
  }
  std::map<uint64_t, db::clickhouse::Row> rows;
  for (db::clickhouse::Row row : *result) {
    absl::StatusOr<uint64_t> node = row.UInt64(7);
    if (!node.ok()) {
      logging::Error("Can't get AP Domain statistic", {{"error", node.status()}});
      return node.status();
    }
    rows.emplace(*node, row);
  }
  return treeNode(domains, numbers, rows);
}

}  // namespace

absl::StatusOr<ApDomainStat> AcctDao::GetNasDomainStatistics(const DomainTree* domains, int64_t starttime,
                                                             int64_t stoptime, const NameDomain* ssid,
                                                             bool isDomainNested) const {
  std::string tail;
  db::BoundValues shared;
  if (starttime != 0 && stoptime != 0) {
    tail += " and (acctstarttime >= ?) and (acctstarttime < ?) ";
    shared = {starttime, stoptime};
  }
  if (ssid != nullptr && !ssid->name().empty() && !ssid->domain().empty()) {
    tail += " and (domain = reverseUTF8(?)) and (acctssid = ?) ";
    shared.emplace_back(ssid->domain());
    shared.emplace_back(ssid->name());
  }
  if (!perNodeApDomains) return treeStatement(*DB, domains, isDomainNested, tail, shared);

  const std::string sql =
      absl::StrCat(kSelect, isDomainNested ? " or acctapdomain like reverseUTF8(?)) " : ") ", tail);
  logging::Debug(sql);
  return getApDomainStat(*DB, domains, sql, isDomainNested, shared);
}

}  // namespace dao
