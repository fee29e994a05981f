// The query texts of the dashboard figures over radacct: the filter condition every figure
// applies and the filling of its template, as text plus the values of its "?" placeholders.
//
// Pure functions: they only read their arguments and are safe from any thread. Request text
// (domains, NAS patterns) only ever becomes a bound value; what is written into the SQL text is
// chosen by the code: the template, the column name and the SSID-type condition.
#pragma once

#include <cstdint>
#include <string_view>

#include "dao/utils/sql.h"
#include "domains/column.h"
#include "models/ssidType.h"

namespace dao::dashboard {

// What a figure is computed over. An empty `apDomain` or `nasIP` sets no filter; `nasIP` is a
// LIKE pattern, so "%" and "_" in it are wildcards.
struct Filter {
  int64_t starttime = 0;
  int64_t endtime = 0;
  std::string_view apDomain;
  std::string_view nasIP;
  models::SsidType ssidtype = models::kHotspot;
};

// True for "acctsessiontime" (exactly): a device's session time is capped at the length of the
// day or the hour it is summed over, since no device is online longer than that.
bool IsSessionTime(domains::Column field);

// The condition of the figures over [starttime, endtime], both ends included:
//   " acctstarttime between ? and ? " " and " <SSID type> [" and " <nested domain clause>]
//   [" and " "nasipaddress like ? "]
// Values: starttime, endtime, the domain clause's values, nasIP.
Sql PeriodCondition(const Filter& filter);

// The rest of a distinct count whose template already holds its own half-open period
// ("acctstarttime>=? and acctstarttime<? "):
//   " and " <SSID type> [" and " <nested domain clause>] [" and " "nasipaddress like ? "]
// Values: the domain clause's values, nasIP.
Sql TailCondition(const Filter& filter);

// `tmpl` with its one "%s" replaced by the condition.
Sql FillTemplate(SqlTemplate<1> tmpl, const Sql& condition);

// `tmpl` with its first "%s" replaced by the column name and its second by the condition.
Sql FillTemplate(SqlTemplate<2> tmpl, domains::Column field, const Sql& condition);

// `tmpl`, which ends where the tail begins and holds the two placeholders of the half-open
// period, with starttime and endtime bound to them, followed by TailCondition.
Sql AppendTail(SqlLiteral<2> tmpl, const Filter& filter);

// Distinct combinations of user (lower-cased name and domain) and return slot, the slot being
// the start time in seconds divided by `returnPeriodS` and rounded, over PeriodCondition of
// `filter` (its nasIP is not used). The period is bound to a placeholder like every other
// value, so it comes first among the values. The division is ClickHouse's "/", a floating-point
// division that never fails: a period of 0 puts every session after the epoch in one slot
// (inf), and a negative period counts as many slots as its absolute value.
Sql MaybeReturnQuery(const Filter& filter, int64_t returnPeriodS);

}  // namespace dao::dashboard
