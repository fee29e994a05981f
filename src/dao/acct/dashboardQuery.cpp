/*
 * Logs a statement, runs it on the pool and turns the answer into protobuf items or a single
 * double. Columns are read by position, so the select list must put the name first and the number
 * second, or the single figure first. Logging comes before the call, so a statement that then
 * fails has already been recorded. The first error ends the work, and items built up to then are
 * dropped with it.
 */
#include "dao/acct/dashboardQuery.h"

#include <optional>
#include <string>

#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao::dashboard {
namespace {

absl::StatusOr<std::string> ItemName(const db::clickhouse::Row& row, NameColumn name) {
  if (name == NameColumn::kText) return row.Text(0);
  absl::StatusOr<int64_t> number = row.Int64(0);
  if (!number.ok()) return number.status();
  return absl::StrCat(*number);
}

}  // namespace

absl::StatusOr<std::vector<ItemGraphSingle>> QueryItems(db::clickhouse::Pool& pool, const Sql& query,
                                                        NameColumn name, std::source_location caller) {
  LogQuery(query.text(), query.values(), caller);
  absl::StatusOr<db::clickhouse::Result> rows = pool.Query(query.text(), query.values());
  if (!rows.ok()) return rows.status();
  std::vector<ItemGraphSingle> items;
  items.reserve(rows->RowCount());
  for (const db::clickhouse::Row& row : *rows) {
    absl::StatusOr<std::string> itemName = ItemName(row, name);
    if (!itemName.ok()) return itemName.status();
    absl::StatusOr<double> value = row.Double(1);
    if (!value.ok()) return value.status();
    ItemGraphSingle& item = items.emplace_back();
    item.set_name(*std::move(itemName));
    item.set_value(*value);
  }
  return items;
}

absl::StatusOr<double> QueryValue(db::clickhouse::Pool& pool, const Sql& query, std::source_location caller) {
  LogQuery(query.text(), query.values(), caller);
  absl::StatusOr<std::optional<db::clickhouse::Row>> row = pool.QueryRow(query.text(), query.values());
  if (!row.ok()) return row.status();
  // The answer has two layers: the status says whether the query ran, the optional whether it gave
  // a row.
  if (!row->has_value()) {
    logging::Log(logging::Level::kDebug, "No rows in result set", {}, caller);
    return 0.0;
  }
  return (*row)->Double(0);
}

}  // namespace dao::dashboard
