// Usage of an access-point domain split by SSID type: one grouped query.
#include <cstdint>

#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "base/statusMacros.h"
#include "domains/domainsUtils.h"
#include "logging/logging.h"

namespace dao {
namespace {

absl::StatusOr<DomainSsidTypeStat> ReadSsidType(const db::clickhouse::Row& row) {
  DomainSsidTypeStat stat;
  ASSIGN_OR_RETURN(int64_t ssidtype, row.Int64(0));
  if (ssidtype < INT32_MIN || ssidtype > INT32_MAX) return absl::OutOfRangeError("ssidtype out of range");
  stat.ssidtype = static_cast<int32_t>(ssidtype);
  ASSIGN_OR_RETURN(stat.unicMac, row.UInt64(1));
  ASSIGN_OR_RETURN(stat.unicLogin, row.UInt64(2));
  ASSIGN_OR_RETURN(stat.inputOctets, ReadSum(row, 3));
  ASSIGN_OR_RETURN(stat.outputOctets, ReadSum(row, 4));
  return stat;
}

}  // namespace

absl::StatusOr<std::vector<DomainSsidTypeStat>> AcctDao::GetDomainSsidTypeStatistic(const std::string& apDomain,
                                                                                   int64_t startTime,
                                                                                   int64_t endTime) const {
  std::string where = " acctstarttime between ? and ? ";
  db::BoundValues values{startTime, endTime};
  if (!apDomain.empty()) {
    domains::Clause clause = domains::GetNestedDomainClause(apDomain, "acctapdomain");
    absl::StrAppend(&where, " and ", clause.text);
    values.insert(values.end(), clause.values.begin(), clause.values.end());
  }
  const std::string sql = absl::StrCat(
      "SELECT ssidtype, uniq(callingstationid), uniq(lower(username)), SUM(acctinputoctets), "
      "SUM(acctoutputoctets) FROM radacct WHERE ",
      where, " GROUP BY ssidtype");
  logging::Debug(sql);
  ASSIGN_OR_RETURN(db::clickhouse::Result rows, DB->Query(sql, values));
  std::vector<DomainSsidTypeStat> items;
  for (const db::clickhouse::Row& row : rows) {
    ASSIGN_OR_RETURN(DomainSsidTypeStat item, ReadSsidType(row));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace dao
