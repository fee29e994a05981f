// The SQL texts of the radstat statistics and the filter they share. Each text is made of fixed
// fragments; request values only ever travel as bound values. Pure apart from reading the local
// time zone (for the date-time texts); safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dao/stat/StatDao.h"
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
