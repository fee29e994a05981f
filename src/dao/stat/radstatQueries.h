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
#include "db/common/boundValue.h"
#include "models/ssidType.h"

namespace dao {

// A condition text with the values of its "?" placeholders, in placeholder order.
struct RadstatFilter {
  std::string text;
  std::vector<std::string> values;
};

// The filter that follows the time condition of every radstat query:
//   " and " SSID-type condition
//   " and " nested-domain clause on apdomain      when `apDomain` is not empty
//   " and nasipaddress like ? "                   when `nasIP` is not empty (a LIKE pattern)
// Created hotspot users (`update` false) are only those of category hotspot, bras or pms;
// updates are counted whatever the category.
RadstatFilter radstatWhereTail(models::SsidType ssidtype, bool update, std::string_view apDomain,
                               std::string_view nasIP);

// The values of a query whose condition begins with two times: `from` and `to` as local
// date-time texts, then `filterValues`.
db::BoundValues radstatTimeValues(int64_t from, int64_t to, const std::vector<std::string>& filterValues);

// The column name of `column`.
const char* radstatGroupColumnName(RadstatGroupColumn column);

// Series over a bucket [?, ?), followed by `tail`:
//   "select count(*) from radstat where create_date>=? and create_date<? " + tail
std::string registeredUsersCountQuery(bool update, const std::string& tail);
//   "select count(*), auth_type from radstat where auth_type IS NOT NULL and create_date >= ?
//    and create_date < ? " + tail + " group by auth_type"
std::string authTypeCountQuery(bool update, const std::string& tail);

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

// A statement with its values; empty `sql` when no bucket can hold a row.
struct RadstatStatement {
  std::string sql;
  db::BoundValues values;
};
// One row per range of the list that holds rows: its number (1-based, texts[k - 1] to
// texts[k]) and the count, or with `byAuthType` one row per range and non-NULL auth_type: number,
// count, auth_type. `tail` follows the time condition as in the per-bucket queries.
RadstatStatement radstatSeriesStatement(bool update, bool byAuthType, const RadstatFilter& tail,
                                        const RadstatBucketList& list);

// The WHERE text of the diagrams, a range [?, ?] with both ends included:
//   "create_date between ? and ?" + tail
std::string radstatRangeWhere(bool update, const std::string& tail);

enum class RadstatAverage { kDayOfWeek, kHourOfDay };
// Per weekday (DAYOFWEEK, 1 Sunday) or hour of day: the mean of the per-day (per-hour) counts
// of the rows matching `where`, over the days (hours) that have rows.
std::string averageQuery(RadstatAverage by, bool update, const std::string& where);

// "select concat(<column>), count(*) from radstat where <where> group by <column>"
std::string groupByQuery(RadstatGroupColumn column, const std::string& where);
// "select count(*) from radstat where <where>"
std::string totalQuery(const std::string& where);

}  // namespace dao
