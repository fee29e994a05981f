#include "dao/stat/radstatQueries.h"

#include <chrono>
#include <cstdio>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"
#include "absl/strings/str_join.h"
#include "dao/stat/ssidTypeFilter.h"
#include "dao/utils/localTime.h"
#include "domains/domainsUtils.h"

namespace dao {
namespace {

constexpr char kZeroDateTime[] = "0000-00-00 00:00:00";

// The JSON array of texts; the texts are digits, dashes, colons and blanks only.
std::string JsonTexts(const std::vector<std::string>& texts) {
  return absl::StrCat("[\"", absl::StrJoin(texts, "\",\""), "\"]");
}

}  // namespace

RadstatFilter radstatWhereTail(models::SsidType ssidtype, bool update, std::string_view apDomain,
                               std::string_view nasIP) {
  RadstatFilter filter{absl::StrCat(" and ", getSsidTypeFilter(ssidtype, !update).text()), {}};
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

RadstatBucketList radstatBucketList(const std::vector<Bucket>& buckets) {
  RadstatBucketList list;
  for (size_t i = 0; i < buckets.size(); ++i) {
    if (i == 0 || buckets[i].start != buckets[i - 1].stop) {
      if (i > 0) list.bucketOf.push_back(-1);
      list.texts.push_back(LocalDateTimeText(buckets[i].start));
    }
    list.bucketOf.push_back(static_cast<int>(i));
    list.texts.push_back(LocalDateTimeText(buckets[i].stop));
  }
  return list;
}

int64_t wallClockSeconds(const std::string& text) {
  using namespace std::chrono;
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Every text here comes from LocalDateTimeText: a year 0000 to 9999 or the zero date.
  if (text == kZeroDateTime || std::sscanf(text.c_str(), "%d-%u-%u %u:%u:%u", &y, &mo, &d, &h, &mi, &s) != 6) {
    return wallClockSeconds("0000-01-01 00:00:00") - 1;
  }
  // The server's day count is the Gregorian calendar extended backwards, except that its year 0
  // has no 29 February: that year counts as year 1 shifted back by 365 days.
  const int64_t days = sys_days{year{y == 0 ? 1 : y} / month{mo} / day{d}}.time_since_epoch().count() -
                       (y == 0 ? 365 : 0);
  return days * 86400 + h * 3600 + mi * 60 + s;
}

RadstatStatement radstatSeriesStatement(bool update, bool byAuthType, const RadstatFilter& tail,
                                        const RadstatBucketList& list) {
  std::vector<int64_t> walls;
  for (const std::string& t : list.texts) walls.push_back(wallClockSeconds(t));
  // The rows to read: from the earliest start to the latest stop of the buckets that hold any.
  size_t lowest = 0, highest = 0;
  bool any = false;
  for (size_t j = 0; j + 1 < walls.size(); ++j) {
    if (list.bucketOf[j] < 0 || walls[j] >= walls[j + 1]) continue;
    if (!any || walls[j] < walls[lowest]) lowest = j;
    if (!any || walls[j + 1] > walls[highest]) highest = j + 1;
    any = true;
  }
  if (!any) return {};

  const IndexGuess guess = FitIndexGuess(walls);
  // The guess is computed by the server from its own seconds of a date-time: the distance from
  // a reference text (the first real date of the list) plus the distance from it to the origin.
  size_t reference = 0;
  while (list.texts[reference] == kZeroDateTime) ++reference;
  std::vector<std::string> offsets;
  for (int64_t d = -guess.drift; d <= guess.drift; ++d) offsets.push_back(absl::StrCat(d));

  const char* column = update ? "user_update_date" : "create_date";
  RadstatStatement statement;
  statement.sql = absl::StrCat(
      "select b.k, count(*)", byAuthType ? ", auth_type" : "",
      " from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o"
      " straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for"
      " ordinality, s varchar(19) path '$')) as t) as b"
      " on b.k = greatest(least(((to_seconds(", column, ") - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and ",
      column, " >= b.s and ", column, " < b.e where ", byAuthType ? "auth_type IS NOT NULL and " : "", column,
      " >= ? and ", column, " < ? ", tail.text, " group by b.k", byAuthType ? ", auth_type" : "");
  statement.values = {absl::StrCat("[", absl::StrJoin(offsets, ","), "]"),
                      JsonTexts(list.texts),
                      list.texts[reference],
                      walls[reference] - guess.origin,
                      guess.width,
                      guess.last,
                      list.texts[lowest],
                      list.texts[highest]};
  statement.values.insert(statement.values.end(), tail.values.begin(), tail.values.end());
  return statement;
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
