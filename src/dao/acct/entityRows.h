// Pieces that the per-entity statistics share when they read the rows of a query.
// Stateless; safe from any thread.
#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/entityTypes.h"
#include "db/clickhouse/result.h"
#include "logging/logging.h"

namespace dao {

// A sum that ClickHouse sends back: its decimal text as an exact integer; NULL, empty or
// non-numeric text reads as 0. Fails only when the column cannot be read at all.
absl::StatusOr<BigInt> ReadSum(const db::clickhouse::Row& row, size_t column);

// A text column that may hold NULL, which reads as the empty text.
absl::StatusOr<std::string> ReadNullableText(const db::clickhouse::Row& row, size_t column);

// Every row of `rows` read with `read` (a Row to absl::StatusOr<T>), in order. The first row
// that does not read fails the whole list, after an error record `failure` issued in the name
// of the caller: no partial list leaves the data-access layer.
template <class Read, class T = typename std::invoke_result_t<Read, const db::clickhouse::Row&>::value_type>
absl::StatusOr<std::vector<T>> ReadEveryRow(const db::clickhouse::Result& rows, Read read, std::string_view failure,
                                            std::source_location where = std::source_location::current()) {
  std::vector<T> list;
  list.reserve(rows.RowCount());
  for (const db::clickhouse::Row& row : rows) {
    auto item = read(row);
    if (!item.ok()) {
      logging::Log(logging::Level::kError, failure, {{"error", item.status()}}, where);
      return item.status();
    }
    list.push_back(*std::move(item));
  }
  return list;
}

}  // namespace dao
