#include "dao/acct/entityRows.h"

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/stringToBigInt.h"
#include "logging/logging.h"

namespace dao {

void LogSqlWithValues(const std::string& sql, const db::BoundValues& params, std::source_location where) {
  if (!logging::Enabled(logging::Level::kDebug)) return;
  logging::Log(logging::Level::kDebug, sql, {}, where);
  logging::Log(logging::Level::kDebug,
               absl::StrCat("params: [", absl::StrJoin(RenderBoundValues(params), " "), "]"), {}, where);
}

absl::StatusOr<BigInt> ReadSum(const db::clickhouse::Row& row, size_t column) {
  absl::StatusOr<std::string> text = ReadNullableText(row, column);
  if (!text.ok()) return text.status();
  return SetStringToBigIntNotNull(*text);
}

absl::StatusOr<std::string> ReadNullableText(const db::clickhouse::Row& row, size_t column) {
  absl::StatusOr<bool> isNull = row.IsNull(column);
  if (!isNull.ok()) return isNull.status();
  if (*isNull) return std::string();
  return row.Text(column);
}

}  // namespace dao
