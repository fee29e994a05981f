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
Sql MakeRangeQuery(int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
                   models::SsidType ssidtype, bool update) {
  return radstatRangeWhere(update, starttime, endtime, radstatWhereTail(ssidtype, update, apDomain, nasIP));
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
  const Sql sql = averageQuery(by, update, MakeRangeQuery(starttime, endtime, apDomain, nasIP, ssidtype, update));
  LogQuery(sql.text(), sql.values(), caller);
  absl::StatusOr<std::vector<db::mysql::Row>> rows = pool.Query(sql.text(), sql.values());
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
  const Sql query = MakeRangeQuery(starttime, endtime, apDomain, nasIP, ssidtype, update);
  // The breakdown and the total need nothing of each other: side by side.
  RadstatUsersTotal result;
  bool totalRow = false;
  absl::Status ran = db::RunSideBySide(
      {[&]() -> absl::Status {
         const Sql breakdownSql = groupByQuery(groupBy, query);
         LogQuery(breakdownSql.text(), breakdownSql.values(), std::source_location::current());
         absl::StatusOr<std::vector<db::mysql::Row>> rows = DB->Query(breakdownSql.text(), breakdownSql.values());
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
         const Sql totalSql = totalQuery(query);
         LogQuery(totalSql.text(), totalSql.values(), std::source_location::current());
         absl::StatusOr<std::optional<db::mysql::Row>> total = DB->QueryRow(totalSql.text(), totalSql.values());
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
