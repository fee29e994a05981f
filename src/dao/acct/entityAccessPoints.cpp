// Usage per access point of one access-point domain: one grouped query.
#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "base/statusMacros.h"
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
  std::string where = " (acctapdomain = reverseUTF8(?)) ";
  db::BoundValues values{apDomain};
  if (starttime > 0) {
    where += "and (acctstarttime >= ? ) ";
    values.emplace_back(starttime);
  }
  if (stoptime > 0) {
    where += "and (acctstarttime < ? ) ";
    values.emplace_back(stoptime);
  }
  if (ssid != nullptr && !ssid->name().empty() && !ssid->domain().empty()) {
    where += "and (acctssid = ?) and (domain = reverseUTF8(?))";
    values.emplace_back(ssid->name());
    values.emplace_back(ssid->domain());
  }
  const std::string sql = absl::StrCat(
      "select nasipaddress, acctapid, count(), uniq(callingstationid), uniq(lower(username), domain), "
      "sum(acctinputoctets), sum(acctoutputoctets), sum(outputpacketlost) from radacct where ",
      where, " group by nasipaddress, acctapid");
  LogQuery(sql, values);

  absl::StatusOr<db::clickhouse::Result> rows = DB->Query(sql, values);
  if (!rows.ok()) {
    logging::Error("Can't make query", {{"error", rows.status()}});
    return rows.status();
  }
  return ReadEveryRow(*rows, ReadAccessPoint, "Can't get ap acct stat");
}

}  // namespace dao
