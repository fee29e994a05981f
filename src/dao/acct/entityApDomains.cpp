// Usage figures of an access-point domain tree: one query per node, the same SQL text for every
// node, so a tree of N nodes costs N queries run one after another.
#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityRows.h"
#include "domains/domainsUtils.h"
#include "db/clickhouse/pool.h"
#include "db/clickhouse/statusMacros.h"
#include "logging/logging.h"

namespace dao {
namespace {

constexpr char kSelect[] =
    "select uniq(callingstationid), uniq(lower(username), domain), count(), sum(acctinputoctets), "
    "sum(acctoutputoctets), sum(outputpacketlost), uniq(nasipaddress, ifNull(acctapid, '')) "
    "from radacct where (acctapdomain = reverseUTF8(?) ";

// The seven columns of kSelect. A count beyond 32 bits is a read failure, not a wrapped number.
absl::Status ReadNode(const db::clickhouse::Row& row, ApDomainStat& stat) {
  CH_ASSIGN_OR_RETURN(stat.uniqueMAC, row.UInt32(0));
  CH_ASSIGN_OR_RETURN(stat.uniqueAccount, row.UInt32(1));
  CH_ASSIGN_OR_RETURN(stat.connections, row.UInt32(2));
  CH_ASSIGN_OR_RETURN(stat.inputOctets, ReadSum(row, 3));
  CH_ASSIGN_OR_RETURN(stat.outputOctets, ReadSum(row, 4));
  CH_ASSIGN_OR_RETURN(stat.lostPackets, row.UInt64(5));
  CH_ASSIGN_OR_RETURN(stat.apCount, row.UInt32(6));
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

}  // namespace

absl::StatusOr<ApDomainStat> AcctDao::GetNasDomainStatistics(const DomainTree* domains, int64_t starttime,
                                                             int64_t stoptime, const NameDomain* ssid,
                                                             bool isDomainNested) const {
  std::string tail = isDomainNested ? " or acctapdomain like reverseUTF8(?)) " : ") ";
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
  const std::string sql = kSelect + tail;
  logging::Debug(sql);
  return getApDomainStat(*DB, domains, sql, isDomainNested, shared);
}

}  // namespace dao
