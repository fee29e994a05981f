#include "dao/acct/seriesConditions.h"

#include "dao/acct/sqlWhere.h"
#include "dao/stat/ssidTypeFilter.h"
#include "domains/domainsUtils.h"

namespace dao {
namespace {

void appendClauseValues(db::BoundValues& values, const domains::Clause& clause) {
  for (const std::string& v : clause.values) values.emplace_back(v);
}

}  // namespace

AccountingFilter accountingSeriesFilter(std::string_view username, std::string_view domain,
                                        std::string_view ssid, std::string_view nasIP,
                                        const std::vector<std::string>& roleDomains,
                                        std::string_view ending) {
  AccountingFilter filter;
  filter.where = " where  acctstarttime between ? and ? ";
  filter.where += appendSQLWhere(filter.values, username, domain, ssid, nasIP, "");
  // A named domain is narrower than any role: it replaces the role's domains.
  if (domain.empty() && !roleDomains.empty()) {
    domains::Clause clause = domains::BuildDomainsClause("domain", roleDomains);
    if (!clause.empty()) {
      filter.where += " and " + clause.text;
      appendClauseValues(filter.values, clause);
    }
  }
  filter.where += ending;
  return filter;
}

db::BoundValues BucketValues(int64_t start, int64_t stop, const db::BoundValues& filterValues) {
  db::BoundValues values;
  values.reserve(filterValues.size() + 2);
  values.emplace_back(start);
  values.emplace_back(stop - 1);
  values.insert(values.end(), filterValues.begin(), filterValues.end());
  return values;
}

AccountingFilter totalsFilterTail(std::string_view apDomain, std::string_view nasIP, models::SsidType ssidtype) {
  AccountingFilter tail;
  tail.where = " and " + getSsidTypeFilter(ssidtype, false);
  if (!apDomain.empty()) {
    domains::Clause clause = domains::GetNestedDomainClause(apDomain, "acctapdomain");
    tail.where += " and " + clause.text;
    appendClauseValues(tail.values, clause);
  }
  if (!nasIP.empty()) {
    tail.where += " and nasipaddress like ? ";
    tail.values.emplace_back(std::string(nasIP));
  }
  return tail;
}

AccountingFilter commonStatisticFilter(domains::Column timeColumn, int64_t starttime, int64_t stoptime,
                                       const std::vector<std::string>& domainsArray) {
  AccountingFilter filter;
  filter.where = " where " + std::string(timeColumn.name()) + " between ? and ? ";
  filter.values = {starttime, stoptime};
  if (!domainsArray.empty()) {
    domains::Clause clause = domains::BuildDomainsClause("domain", domainsArray);
    if (!clause.empty()) {
      filter.where += " and " + clause.text;
      appendClauseValues(filter.values, clause);
    }
  }
  return filter;
}

}  // namespace dao
