// The SQL texts of the radstat statistics and the filter they share. Each text is made of fixed
// fragments; request values only ever travel as bound values. Pure apart from reading the local
// time zone (for the date-time texts); safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dao/stat/StatDao.h"
#include "dao/utils/interval.h"
#include "dao/utils/sql.h"
#include "domains/column.h"
#include "models/ssidType.h"

namespace dao {

// The filter that follows the time condition of every radstat query:
//   " and " SSID-type condition
//   " and " nested-domain clause on apdomain      when `apDomain` is not empty
//   " and nasipaddress like ? "                   when `nasIP` is not empty (a LIKE pattern)
// Created hotspot users (`update` false) are only those of category hotspot, bras or pms;
// updates are counted whatever the category.
Sql radstatWhereTail(models::SsidType ssidtype, bool update, std::string_view apDomain,
                               std::string_view nasIP);

// `text`, whose two placeholders take two times, with `from` and `to` bound as local date-time
// texts.
Sql radstatTimes(SqlLiteral<2> text, int64_t from, int64_t to);

// The column of `column`; "NULL" for a value outside the enumerators, which groups every row
// into one item that the breakdown skips, so such a value yields the total alone.
domains::Column RadstatGroupColumnOf(RadstatGroupColumn column);

// Series over a bucket [from, to), followed by `tail`:
//   "select count(*) from radstat where create_date>=? and create_date<? " + tail
Sql registeredUsersCountQuery(bool update, int64_t from, int64_t to, const Sql& tail);
//   "select count(*), auth_type from radstat where auth_type IS NOT NULL and create_date >= ?
//    and create_date < ? " + tail + " group by auth_type"
Sql authTypeCountQuery(bool update, int64_t from, int64_t to, const Sql& tail);

// ---- The series in one statement.
//
// A bucket holds the rows whose date-time lies from its start text (included) to its stop text
// (excluded), the texts being the local wall clock of its bounds. Around a clock change these
// wall-clock ranges can be empty, reversed or overlapping, and a row then counts in every
// bucket whose range holds it, as in the bucket's own query. The statement joins each row to
// the buckets near an arithmetic guess of its position among the bounds and keeps the joins
// whose range holds the row, so it counts exactly what the per-bucket queries count.

// The bounds of the walk as texts, in walk order, each once where a bucket starts at the
// previous one's stop. The range from texts[j] to texts[j + 1] is bucket bucketOf[j], or -1 for
// a stretch between two buckets.
struct RadstatBucketList {
  std::vector<std::string> texts;
  std::vector<int> bucketOf;
};
RadstatBucketList radstatBucketList(const std::vector<Bucket>& buckets);

// The wall-clock seconds of a date-time text as MariaDB orders and subtracts them (TO_SECONDS
// differs by a constant); "0000-00-00 00:00:00" sorts before every other text.
int64_t wallClockSeconds(const std::string& text);

// The statement; empty when no bucket can hold a row. One row per range of the list that holds rows: its number (1-based, texts[k - 1] to
// texts[k]) and the count, or with `byAuthType` one row per range and non-NULL auth_type: number,
// count, auth_type. `tail` follows the time condition as in the per-bucket queries.
Sql radstatSeriesStatement(bool update, bool byAuthType, const Sql& tail, const RadstatBucketList& list);

// The WHERE text of the diagrams, a range [from, to] with both ends included:
//   "create_date between ? and ?" + tail
Sql radstatRangeWhere(bool update, int64_t from, int64_t to, const Sql& tail);

enum class RadstatAverage { kDayOfWeek, kHourOfDay };
// Per weekday (DAYOFWEEK, 1 Sunday) or hour of day: the mean of the per-day (per-hour) counts
// of the rows matching `where`, over the days (hours) that have rows.
Sql averageQuery(RadstatAverage by, bool update, const Sql& where);

// "select concat(<column>), count(*) from radstat where <where> group by <column>"
Sql groupByQuery(RadstatGroupColumn column, const Sql& where);
// "select count(*) from radstat where <where>"
Sql totalQuery(const Sql& where);

}  // namespace dao
