/*
 * Reads columns that may be NULL: a sum passes through the same NULL check as plain text and only
 * then becomes an integer, so both treat NULL alike.
 */
#include "dao/acct/entityRows.h"

#include "dao/acct/stringToBigInt.h"

namespace dao {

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
