// The registration diagrams of the dashboard: weekday and hour averages and the breakdown by one
// descriptive column, each over a range with both ends included.
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "dao/stat/StatDao.h"
#include "dao/stat/radstatQueries.h"
#include "db/common/callTasks.h"
#include "db/mysql/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// A diagram query's WHERE text and values: the inclusive range, then the shared filter.
struct RangeQuery {
  std::string where;
  db::BoundValues values;
};

RangeQuery MakeRangeQuery(int64_t starttime, int64_t endtime, const std::string& apDomain,
                          const std::string& nasIP, models::SsidType ssidtype, bool update) {
  const RadstatFilter tail = radstatWhereTail(ssidtype, update, apDomain, nasIP);
  return {radstatRangeWhere(update, tail.text), radstatTimeValues(starttime, endtime, tail.values)};
}

// Two debug records, the SQL text and then its values, issued in the name of the operation
// that runs the query.
void LogQuery(const std::string& sql, const db::BoundValues& values, const std::source_location& where) {
  if (!logging::Enabled(logging::Level::kDebug)) return;
  std::vector<std::string> texts;
  for (const db::BoundValue& v : values) {
    // radstat queries bind texts only, the times included.
    if (const auto* text = std::get_if<std::string>(&v)) texts.push_back(*text);
  }
  logging::Log(logging::Level::kDebug, sql, {}, where);
  logging::Log(logging::Level::kDebug, absl::StrCat("params: [", absl::StrJoin(texts, " "), "]"), {}, where);
}

absl::StatusOr<std::vector<ItemGraphSingle>> Averages(db::mysql::Pool& pool, RadstatAverage by, int64_t starttime,
                                                      int64_t endtime, const std::string& apDomain,
                                                      const std::string& nasIP, models::SsidType ssidtype,
                                                      bool update, const std::source_location& caller) {
  const RangeQuery query = MakeRangeQuery(starttime, endtime, apDomain, nasIP, ssidtype, update);
  const std::string sql = averageQuery(by, update, query.where);
  LogQuery(sql, query.values, caller);
  absl::StatusOr<std::vector<db::mysql::Row>> rows = pool.Query(sql, query.values);
  if (!rows.ok()) return rows.status();
  std::vector<ItemGraphSingle> items;
  for (const db::mysql::Row& row : *rows) {
    absl::StatusOr<std::optional<std::string>> name = row.Text(0);
    if (!name.ok()) return name.status();
    // Only a date the calendar cannot place (a zero date) has no weekday or hour, and the range
    // condition excludes those; should one appear, the row is unreadable rather than unnamed.
    if (!name->has_value()) return absl::UnknownError("the weekday or hour of a registration is NULL");
    absl::StatusOr<double> average = row.Double(1);
    if (!average.ok()) return average.status();
    ItemGraphSingle& item = items.emplace_back();
    item.set_name(std::move(**name));
    item.set_value(*average);
  }
  return items;
}

}  // namespace

absl::StatusOr<std::vector<ItemGraphSingle>> StatDao::GetAverageRadstatUsersByDayOfWeek(
    int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype, bool update) const {
  return Averages(*DB, RadstatAverage::kDayOfWeek, starttime, endtime, apDomain, nasIP, ssidtype, update,
                  std::source_location::current());
}

absl::StatusOr<std::vector<ItemGraphSingle>> StatDao::GetAverageRadstatUsersByHourOfDay(
    int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
    models::SsidType ssidtype, bool update) const {
  return Averages(*DB, RadstatAverage::kHourOfDay, starttime, endtime, apDomain, nasIP, ssidtype, update,
                  std::source_location::current());
}

absl::StatusOr<RadstatUsersTotal> StatDao::GetRadstatUsersGroupBy(int64_t starttime, int64_t endtime,
                                                                  const std::string& apDomain,
                                                                  const std::string& nasIP,
                                                                  RadstatGroupColumn groupBy,
                                                                  models::SsidType ssidtype, bool update) const {
  const RangeQuery query = MakeRangeQuery(starttime, endtime, apDomain, nasIP, ssidtype, update);
  // The breakdown and the total need nothing of each other: side by side.
  RadstatUsersTotal result;
  bool totalRow = false;
  absl::Status ran = db::RunSideBySide(
      {[&]() -> absl::Status {
         const std::string breakdownSql = groupByQuery(groupBy, query.where);
         LogQuery(breakdownSql, query.values, std::source_location::current());
         absl::StatusOr<std::vector<db::mysql::Row>> rows = DB->Query(breakdownSql, query.values);
         if (!rows.ok()) return rows.status();
         for (const db::mysql::Row& row : *rows) {
           absl::StatusOr<std::optional<std::string>> name = row.Text(0);
           if (!name.ok()) return name.status();
           absl::StatusOr<double> count = row.Double(1);
           if (!count.ok()) return count.status();
           if (!name->has_value()) continue;  // NULL counts in the total only
           ItemGraphSingle& item = result.Items.emplace_back();
           item.set_name(std::move(**name));
           item.set_value(*count);
         }
         return absl::OkStatus();
       },
       [&]() -> absl::Status {
         const std::string totalSql = totalQuery(query.where);
         LogQuery(totalSql, query.values, std::source_location::current());
         absl::StatusOr<std::optional<db::mysql::Row>> total = DB->QueryRow(totalSql, query.values);
         if (!total.ok()) return total.status();
         if (!total->has_value()) {
           logging::Debug("No rows in result set");
           return absl::OkStatus();
         }
         totalRow = true;
         absl::StatusOr<std::optional<std::string>> text = (*total)->Text(0);
         if (!text.ok()) return text.status();
         result.Total = text->value_or("");
         return absl::OkStatus();
       }},
      callQueryParallelism);
  if (!ran.ok()) return ran;
  if (!totalRow) return RadstatUsersTotal();
  return result;
}

}  // namespace dao
