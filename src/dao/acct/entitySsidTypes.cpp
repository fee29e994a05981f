// Usage of an access-point domain split by SSID type: one grouped query.
#include <cstdint>

#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// Runs one statement and turns each row into the figures of one SSID type, by column position:
// type, devices, users, then input before output octets. A row that cannot be read fails the whole
// call, so callers never get a partial list; no rows give an empty list.
absl::StatusOr<DomainSsidTypeStat> ReadSsidType(const db::clickhouse::Row& row) {
  DomainSsidTypeStat stat;
  ASSIGN_OR_RETURN(int64_t ssidtype, row.Int64(0));
  // The check must precede the cast: 2147483648 would otherwise wrap to -2147483648 and pass as
  // another type.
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
  const Sql sql = ssidTypeStatisticQuery(apDomain, startTime, endTime);
  // Logs only the text with its placeholders; the bound values stay out of this record.
  logging::Debug(sql.text());
  ASSIGN_OR_RETURN(db::clickhouse::Result rows, DB->Query(sql.text(), sql.values()));
  std::vector<DomainSsidTypeStat> items;
  for (const db::clickhouse::Row& row : rows) {
    ASSIGN_OR_RETURN(DomainSsidTypeStat item, ReadSsidType(row));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace dao
