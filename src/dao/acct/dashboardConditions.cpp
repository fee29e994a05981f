#include "dao/acct/dashboardConditions.h"

#include <utility>

#include "dao/stat/ssidTypeFilter.h"
#include "domains/domainsUtils.h"

namespace dao::dashboard {
namespace {

// The SSID type, the domain and the NAS parts that every condition ends with, appended to
// `query`. The accounting table knows no voucher categories, so the flag is always off.
void AppendFilters(const Filter& filter, Query& query) {
  query.sql += " and ";
  query.sql += getSsidTypeFilter(filter.ssidtype, false).text();
  if (!filter.apDomain.empty()) {
    domains::Clause clause = domains::GetNestedDomainClause(filter.apDomain, "acctapdomain");
    query.sql += " and ";
    query.sql += clause.text;
    for (std::string& v : clause.values) query.values.emplace_back(std::move(v));
  }
  if (!filter.nasIP.empty()) {
    query.sql += " and nasipaddress like ? ";
    query.values.emplace_back(std::string(filter.nasIP));
  }
}

// Replaces the first "%s" at or after `from` by `text`; returns where the search goes on.
size_t ReplaceSlot(std::string& sql, size_t from, std::string_view text) {
  size_t slot = sql.find("%s", from);
  if (slot == std::string::npos) return sql.size();
  sql.replace(slot, 2, text);
  return slot + text.size();
}

}  // namespace

bool IsSessionTime(domains::Column field) { return field.name() == "acctsessiontime"; }

Query PeriodCondition(const Filter& filter) {
  Query query{" acctstarttime between ? and ? ", {filter.starttime, filter.endtime}};
  AppendFilters(filter, query);
  return query;
}

Query TailCondition(const Filter& filter) {
  Query query{"", {filter.starttime, filter.endtime}};
  AppendFilters(filter, query);
  return query;
}

Query FillTemplate(std::string_view tmpl, Query condition) {
  std::string sql(tmpl);
  ReplaceSlot(sql, 0, condition.sql);
  return Query{std::move(sql), std::move(condition.values)};
}

Query FillTemplate(std::string_view tmpl, domains::Column field, Query condition) {
  std::string sql(tmpl);
  size_t next = ReplaceSlot(sql, 0, field.name());
  ReplaceSlot(sql, next, condition.sql);
  return Query{std::move(sql), std::move(condition.values)};
}

Query AppendTail(std::string_view tmpl, Query tail) {
  return Query{std::string(tmpl) + tail.sql, std::move(tail.values)};
}

Query MaybeReturnQuery(const Filter& filter, int64_t returnPeriodS) {
  Filter withoutNas = filter;
  withoutNas.nasIP = {};
  Query condition = PeriodCondition(withoutNas);
  // The period comes from the request, so it is bound like every other value; its placeholder
  // stands before the condition's.
  Query query = FillTemplate(
      "select uniq(lower(username), domain, toString(round(toUInt64(acctstarttime)/?))) from radacct where %s ",
      Query{std::move(condition.sql), {returnPeriodS}});
  for (db::BoundValue& v : condition.values) query.values.push_back(std::move(v));
  return query;
}

}  // namespace dao::dashboard
