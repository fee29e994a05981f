// Usage per access point of one access-point domain: one grouped query.
#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// The eight columns of the grouped query. acctapid is nullable by the table's contract; a NULL
// identifier is an access point without one, read as the empty text rather than failing the
// whole list.
absl::StatusOr<ApAcctStat> ReadAccessPoint(const db::clickhouse::Row& row) {
  ApAcctStat s;
  ASSIGN_OR_RETURN(s.key.NasIP, row.Text(0));
  ASSIGN_OR_RETURN(s.key.ApID, ReadNullableText(row, 1));
  ASSIGN_OR_RETURN(s.stat.count, row.UInt32(2));
  ASSIGN_OR_RETURN(s.stat.uniqMACs, row.UInt32(3));
  ASSIGN_OR_RETURN(s.stat.uniqAccounts, row.UInt32(4));
  ASSIGN_OR_RETURN(s.stat.acctinputoctets, ReadSum(row, 5));
  ASSIGN_OR_RETURN(s.stat.acctoutputoctets, ReadSum(row, 6));
  ASSIGN_OR_RETURN(s.stat.lostpackets, row.UInt64(7));
  return s;
}

}  // namespace

absl::StatusOr<std::vector<ApAcctStat>> AcctDao::MakeApAcctStats(const std::string& apDomain,
                                                                 const NameDomain* ssid, int64_t starttime,
                                                                 int64_t stoptime) const {
  const Sql sql = accessPointsQuery(apDomain, starttime, stoptime, ssid != nullptr ? ssid->name() : "",
                                    ssid != nullptr ? ssid->domain() : "");
  LogQuery(sql.text(), sql.values());

  absl::StatusOr<db::clickhouse::Result> rows = DB->Query(sql.text(), sql.values());
  if (!rows.ok()) {
    logging::Error("Can't make query", {{"error", rows.status()}});
    return rows.status();
  }
  return ReadEveryRow(*rows, ReadAccessPoint, "Can't get ap acct stat");
}

}  // namespace dao
