// Usage figures of an access-point domain tree. One statement answers every node: it sums the
// window's rows per stored AP domain, then gives each domain's partial figures to every node
// whose condition takes that domain and merges them per node. The plain form, one query per
// node with the same SQL text for every node, stays as the reference (perNodeApDomains).
#include <map>

#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// The seven figures of a node's row. A count beyond 32 bits is a read failure, not a wrapped number.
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
                                             bool isDomainNested, const Sql& conditions) {
  ApDomainStat stat;
  if (domain != nullptr) stat.domain = domain->domain();

  const Sql query = apDomainNodeQuery(stat.domain, isDomainNested, conditions);
  absl::StatusOr<std::optional<db::clickhouse::Row>> row = db.QueryRow(query.text(), query.values());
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
    absl::StatusOr<ApDomainStat> leaf = getApDomainStat(db, &child, isDomainNested, conditions);
    if (!leaf.ok()) {
      logging::Error("Can't get AP Domain statistic for leaf", {{"error", leaf.status()}});
      return leaf.status();
    }
    stat.leaf.push_back(*std::move(leaf));
  }
  return stat;
}

// ---- The whole tree in one statement (apDomainTreeQuery) ----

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

// `conditions` holds what every node shares (time, SSID) with its values.
absl::StatusOr<ApDomainStat> treeStatement(db::clickhouse::Pool& db, const DomainTree* domains,
                                           bool isDomainNested, const Sql& conditions) {
  std::vector<std::string> names;
  std::map<std::string, size_t> numbers;
  if (domains != nullptr) {
    CollectNames(*domains, names, numbers);
  } else {
    names.emplace_back();
    numbers.emplace("", 1);
  }
  const Sql sql = apDomainTreeQuery(names, isDomainNested, conditions);
  logging::Debug(sql.text());

  absl::StatusOr<db::clickhouse::Result> result = db.Query(sql.text(), sql.values());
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
  const Sql conditions = apDomainTreeConditions(starttime, stoptime, ssid != nullptr ? ssid->name() : "",
                                                ssid != nullptr ? ssid->domain() : "");
  if (!perNodeApDomains) return treeStatement(*DB, domains, isDomainNested, conditions);

  // Every node's statement has the same text; it is logged once, before the walk.
  logging::Debug(apDomainNodeQuery("", isDomainNested, conditions).text());
  return getApDomainStat(*DB, domains, isDomainNested, conditions);
}

}  // namespace dao
