/*
 * Assembles the radstat statements from the inside out: callers build one filter with
 * radstatWhereTail, which goes behind a time condition, and the result is wrapped in a count, an
 * average or a breakdown. Series use half-open buckets, diagrams a range with both ends. For the
 * one-statement series, radstatBucketList lists the bounds, and radstatSeriesStatement turns them
 * into a join whose row numbers lead back to the buckets through bucketOf. Values are bound by
 * position, so fragments must be appended in the order of their placeholders.
 */
#include "dao/stat/radstatQueries.h"

#include <chrono>
#include <cstdio>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "dao/stat/ssidTypeFilter.h"
#include "dao/utils/localTime.h"
#include "domains/domainsUtils.h"

namespace dao {
namespace {

// Has month and day 0, so sscanf would read all six fields but no calendar day exists;
// wallClockSeconds must test for it before converting.
constexpr char kZeroDateTime[] = "0000-00-00 00:00:00";

// The JSON array of texts; the texts are digits, dashes, colons and blanks only.
std::string JsonTexts(const std::vector<std::string>& texts) {
  // Nothing is escaped here, and an empty list would give [""], one empty text;
  // radstatSeriesStatement returns before this call when there are no bounds.
  return absl::StrCat("[\"", absl::StrJoin(texts, "\",\""), "\"]");
}

}  // namespace

// Starts with " and ", so it can only follow an existing condition.
Sql radstatWhereTail(models::SsidType ssidtype, bool update, std::string_view apDomain, std::string_view nasIP) {
  Sql filter(" and ");
  filter.Append(getSsidTypeFilter(ssidtype, !update));
  if (!apDomain.empty()) filter.Add(" and ").Append(domains::NestedDomainCondition(apDomain, "apdomain"));
  if (!nasIP.empty()) filter.Add(" and nasipaddress like ? ", std::string(nasIP));
  return filter;
}

Sql radstatTimes(SqlLiteral<2> text, int64_t from, int64_t to) {
  return Sql::Of(text, LocalDateTimeText(from), LocalDateTimeText(to));
}

domains::Column RadstatGroupColumnOf(RadstatGroupColumn column) {
  switch (column) {
    case RadstatGroupColumn::kDevType: return "dev_type";
    case RadstatGroupColumn::kDevOs: return "dev_os";
    case RadstatGroupColumn::kDevBrowser: return "dev_browser";
    case RadstatGroupColumn::kDevVendor: return "dev_vendor";
    case RadstatGroupColumn::kPortalLang: return "portal_lang";
    case RadstatGroupColumn::kAuthType: return "auth_type";
  }
  return "NULL";
}

// The stop is excluded so that a row at 10:00:00 counts in 10:00-11:00 and not also in
// 09:00-10:00. Without a GROUP BY the count gives a row even when nothing matches.
Sql registeredUsersCountQuery(bool update, int64_t from, int64_t to, const Sql& tail) {
  Sql sql = update ? radstatTimes("select count(*) from radstat where user_update_date>=? and user_update_date<? ",
                                  from, to)
                   : radstatTimes("select count(*) from radstat where create_date>=? and create_date<? ", from, to);
  return sql.Append(tail);
}

// Unlike the plain count, the grouping returns no row for an empty bucket; AuthTypeItems supplies
// the zeros.
Sql authTypeCountQuery(bool update, int64_t from, int64_t to, const Sql& tail) {
  Sql sql = update ? radstatTimes("select count(*), auth_type from radstat where auth_type IS NOT NULL and "
                                  "user_update_date >= ? and  user_update_date < ? ",
                                  from, to)
                   : radstatTimes("select count(*), auth_type from radstat where auth_type IS NOT NULL and "
                                  "create_date >= ? and create_date < ? ",
                                  from, to);
  return sql.Append(tail).Add(" group by auth_type");
}

// Buckets [a,b), [b,c), [e,f) give texts a, b, c, e, f and bucketOf 0, 1, -1, 2. A non-empty list
// has one text more than it has ranges.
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
    // One second below the lowest real text. The recursion ends at once, as that text is not the
    // zero date and parses fully.
    return wallClockSeconds("0000-01-01 00:00:00") - 1;
  }
  // The server's day count is the Gregorian calendar extended backwards, except that its year 0
  // has no 29 February: that year counts as year 1 shifted back by 365 days.
  const int64_t days = sys_days{year{y == 0 ? 1 : y} / month{mo} / day{d}}.time_since_epoch().count() -
                       (y == 0 ? 365 : 0);
  // For example, 0000-12-31 is taken as 0001-12-31 less 365 days, the day just before 0001-01-01.
  return days * 86400 + h * 3600 + mi * 60 + s;
}

Sql radstatSeriesStatement(bool update, bool byAuthType, const Sql& tail, const RadstatBucketList& list) {
  std::vector<int64_t> walls;
  for (const std::string& t : list.texts) walls.push_back(wallClockSeconds(t));
  // The rows to read: from the earliest start to the latest stop of the buckets that hold any.
  size_t lowest = 0, highest = 0;
  bool any = false;
  for (size_t j = 0; j + 1 < walls.size(); ++j) {
    // Stretches between buckets and ranges that are empty or reversed on the wall clock must not
    // widen the rows read. Bounds need not ascend, hence the search for both extremes.
    if (list.bucketOf[j] < 0 || walls[j] >= walls[j + 1]) continue;
    if (!any || walls[j] < walls[lowest]) lowest = j;
    if (!any || walls[j + 1] > walls[highest]) highest = j + 1;
    any = true;
  }
  // Also covers an empty list. Past this point some range has a stop later than its start, so at
  // least one text is not the zero date and the search for the reference ends.
  if (!any) return Sql();

  const IndexGuess guess = FitIndexGuess(walls);
  // The guess is computed by the server from its own seconds of a date-time: the distance from
  // a reference text (the first real date of the list) plus the distance from it to the origin.
  size_t reference = 0;
  while (list.texts[reference] == kZeroDateTime) ++reference;
  std::vector<std::string> offsets;
  // A drift of 1 gives -1, 0, 1. The offsets are distinct, so a row meets each range at most once
  // and is not counted twice in it.
  for (int64_t d = -guess.drift; d <= guess.drift; ++d) offsets.push_back(absl::StrCat(d));

  const domains::Column column = update ? domains::Column("user_update_date") : domains::Column("create_date");
  Sql statement("select b.k, count(*)");
  if (byAuthType) statement.Add(", auth_type");
  statement.Add(" from radstat straight_join json_table(?, '$[*]' columns (d int path '$')) as o",
                absl::StrCat("[", absl::StrJoin(offsets, ","), "]"));
  // lead() pairs each bound with the next one; the last has a NULL end, so it matches no row.
  statement.Add(" straight_join (select k, s, lead(s) over (order by k) as e from json_table(?, '$[*]' columns (k for"
                " ordinality, s varchar(19) path '$')) as t) as b",
                JsonTexts(list.texts));
  // Subtracting the reference cancels the constant between TO_SECONDS and wallClockSeconds. With
  // origin 01:00 and width 3600, a row at 02:30 gives 5400 div 3600 + 1 = 2. If the bounds are
  // 01:00, 02:00, 02:00, 03:00, range 2 is empty and offset +1 reaches range 3, which holds the
  // row.
  statement.Add(" on b.k = greatest(least(((to_seconds(").AddName(column);
  statement.Add(") - to_seconds(?) + ?) div ?) + 1, ?), 1) + o.d and ", list.texts[reference],
                walls[reference] - guess.origin, guess.width, guess.last);
  // The exact test: the guess only proposes ranges, and this drops those that do not hold the row.
  statement.AddName(column).Add(" >= b.s and ").AddName(column).Add(" < b.e where ");
  if (byAuthType) statement.Add("auth_type IS NOT NULL and ");
  statement.AddName(column).Add(" >= ? and ", list.texts[lowest]).AddName(column).Add(" < ? ", list.texts[highest]);
  statement.Append(tail).Add(" group by b.k");
  if (byAuthType) statement.Add(", auth_type");
  return statement;
}

// BETWEEN includes both ends, so two diagrams over touching ranges both count a row on the shared
// second.
Sql radstatRangeWhere(bool update, int64_t from, int64_t to, const Sql& tail) {
  Sql sql = update ? radstatTimes("user_update_date between ? and ?", from, to)
                   : radstatTimes("create_date between ? and ?", from, to);
  return sql.Append(tail);
}

// The inner query counts per date, the outer averages those counts: Mondays with 4 and 10 rows
// give 7. The hour form keeps the date in its inner key, since grouping by hour alone would yield
// totals rather than means.
Sql averageQuery(RadstatAverage by, bool update, const Sql& where) {
  if (by == RadstatAverage::kDayOfWeek) {
    if (update) {
      return Sql::Fill(
          "select DAYOFWEEK(a.day), AVG(a.updated) FROM (select DATE(user_update_date) as day, count(*) as "
          "updated from radstat where %s group by day) as a group by DAYOFWEEK(a.day)",
          where);
    }
    return Sql::Fill(
        "select DAYOFWEEK(a.day), AVG(a.created) FROM (select DATE(create_date) as day, count(*) as created "
        "from radstat where %s group by day) as a group by DAYOFWEEK(a.day)",
        where);
  }
  if (update) {
    return Sql::Fill(
        "select HOUR(a.hour), AVG(a.updated) FROM (select DATE_FORMAT(user_update_date, '%Y-%m-%d %H') as "
        "hour, count(*) as updated from radstat where %s group by hour) as a group by HOUR(a.hour)",
        where);
  }
  return Sql::Fill(
      "select HOUR(a.hour), AVG(a.created) FROM (select DATE_FORMAT(create_date, '%Y-%m-%d %H') as hour, "
      "count(*) as created from radstat where %s group by hour) as a group by HOUR(a.hour)",
      where);
}

// NULL values form a group whose concat is NULL; the breakdown skips it, while totalQuery still
// counts its rows.
Sql groupByQuery(RadstatGroupColumn column, const Sql& where) {
  const Sql name = Sql::Name(RadstatGroupColumnOf(column));
  return Sql::Fill("select concat(%s), count(*) from radstat where %s group by %s", name, where, name);
}

Sql totalQuery(const Sql& where) { return Sql::Fill("select count(*) from radstat where %s", where); }

}  // namespace dao
