#include "dao/stat/radstatQueries.h"

#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"
#include "dao/stat/ssidTypeFilter.h"
#include "dao/utils/localTime.h"
#include "domains/domainsUtils.h"

namespace dao {

RadstatFilter radstatWhereTail(models::SsidType ssidtype, bool update, std::string_view apDomain,
                               std::string_view nasIP) {
  RadstatFilter filter{absl::StrCat(" and ", getSsidTypeFilter(ssidtype, !update)), {}};
  if (!apDomain.empty()) {
    domains::Clause clause = domains::GetNestedDomainClause(apDomain, "apdomain");
    absl::StrAppend(&filter.text, " and ", clause.text);
    filter.values = std::move(clause.values);
  }
  if (!nasIP.empty()) {
    filter.text += " and nasipaddress like ? ";
    filter.values.emplace_back(nasIP);
  }
  return filter;
}

db::BoundValues radstatTimeValues(int64_t from, int64_t to, const std::vector<std::string>& filterValues) {
  db::BoundValues values = {LocalDateTimeText(from), LocalDateTimeText(to)};
  values.insert(values.end(), filterValues.begin(), filterValues.end());
  return values;
}

const char* radstatGroupColumnName(RadstatGroupColumn column) {
  switch (column) {
    case RadstatGroupColumn::kDevType: return "dev_type";
    case RadstatGroupColumn::kDevOs: return "dev_os";
    case RadstatGroupColumn::kDevBrowser: return "dev_browser";
    case RadstatGroupColumn::kDevVendor: return "dev_vendor";
    case RadstatGroupColumn::kPortalLang: return "portal_lang";
    case RadstatGroupColumn::kAuthType: return "auth_type";
  }
  // Only a value outside the enumerators gets here: NULL groups every row into one item that
  // the breakdown skips, so such a value yields the total alone.
  return "NULL";
}

std::string registeredUsersCountQuery(bool update, const std::string& tail) {
  return absl::StrCat(update ? "select count(*) from radstat where user_update_date>=? and user_update_date<? "
                             : "select count(*) from radstat where create_date>=? and create_date<? ",
                      tail);
}

std::string authTypeCountQuery(bool update, const std::string& tail) {
  if (update) {
    return absl::StrFormat(
        "select count(*), auth_type from radstat where auth_type IS NOT NULL and user_update_date >= ? and  "
        "user_update_date < ? %s group by auth_type",
        tail);
  }
  return absl::StrFormat(
      "select count(*), auth_type from radstat where auth_type IS NOT NULL and create_date >= ? and "
      "create_date < ? %s group by auth_type",
      tail);
}

std::string radstatRangeWhere(bool update, const std::string& tail) {
  return absl::StrCat(update ? "user_update_date between ? and ?" : "create_date between ? and ?", tail);
}

std::string averageQuery(RadstatAverage by, bool update, const std::string& where) {
  if (by == RadstatAverage::kDayOfWeek) {
    if (update) {
      return absl::StrFormat(
          "select DAYOFWEEK(a.day), AVG(a.updated) FROM (select DATE(user_update_date) as day, count(*) as "
          "updated from radstat where %s group by day) as a group by DAYOFWEEK(a.day)",
          where);
    }
    return absl::StrFormat(
        "select DAYOFWEEK(a.day), AVG(a.created) FROM (select DATE(create_date) as day, count(*) as created "
        "from radstat where %s group by day) as a group by DAYOFWEEK(a.day)",
        where);
  }
  if (update) {
    return absl::StrFormat(
        "select HOUR(a.hour), AVG(a.updated) FROM (select DATE_FORMAT(user_update_date, '%%Y-%%m-%%d %%H') as "
        "hour, count(*) as updated from radstat where %s group by hour) as a group by HOUR(a.hour)",
        where);
  }
  return absl::StrFormat(
      "select HOUR(a.hour), AVG(a.created) FROM (select DATE_FORMAT(create_date, '%%Y-%%m-%%d %%H') as hour, "
      "count(*) as created from radstat where %s group by hour) as a group by HOUR(a.hour)",
      where);
}

std::string groupByQuery(RadstatGroupColumn column, const std::string& where) {
  const char* name = radstatGroupColumnName(column);
  return absl::StrFormat("select concat(%s), count(*) from radstat where %s group by %s", name, where, name);
}

std::string totalQuery(const std::string& where) {
  return absl::StrFormat("select count(*) from radstat where %s", where);
}

}  // namespace dao
