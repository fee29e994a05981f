#include "dao/acct/dashboardConditions.h"

#include <string>

#include "dao/stat/ssidTypeFilter.h"
#include "domains/domainsUtils.h"

namespace dao::dashboard {

bool IsSessionTime(domains::Column field) { return field.name() == "acctsessiontime"; }

// The SSID type, the domain and the NAS parts that every condition ends with. The accounting
// table knows no voucher categories, so the flag is always off.
Sql TailCondition(const Filter& filter) {
  Sql sql(" and ");
  sql.Append(getSsidTypeFilter(filter.ssidtype, false));
  if (!filter.apDomain.empty()) {
    sql.Add(" and ").Append(domains::NestedDomainCondition(filter.apDomain, "acctapdomain"));
  }
  if (!filter.nasIP.empty()) sql.Add(" and nasipaddress like ? ", std::string(filter.nasIP));
  return sql;
}

Sql PeriodCondition(const Filter& filter) {
  Sql sql = Sql::Of(" acctstarttime between ? and ? ", filter.starttime, filter.endtime);
  return sql.Append(TailCondition(filter));
}

Sql FillTemplate(SqlTemplate<1> tmpl, const Sql& condition) { return Sql::Fill(tmpl, condition); }

Sql FillTemplate(SqlTemplate<2> tmpl, domains::Column field, const Sql& condition) {
  return Sql::Fill(tmpl, Sql::Name(field), condition);
}

Sql AppendTail(SqlLiteral<2> tmpl, const Filter& filter) {
  Sql sql = Sql::Of(tmpl, filter.starttime, filter.endtime);
  return sql.Append(TailCondition(filter));
}

Sql MaybeReturnQuery(const Filter& filter, int64_t returnPeriodS) {
  Filter withoutNas = filter;
  withoutNas.nasIP = {};
  // The period comes from the request, so it is bound like every other value; its placeholder
  // stands before the condition's.
  Sql query = Sql::Of(
      "select uniq(lower(username), domain, toString(round(toUInt64(acctstarttime)/?))) from radacct where ",
      returnPeriodS);
  return query.Append(PeriodCondition(withoutNas)).Add(" ");
}

}  // namespace dao::dashboard
