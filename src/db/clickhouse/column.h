// Decoded result columns. A Column holds the values of one column of one block, already in
// native form; the row reader (result.h) converts them on request.
//
// Columns are immutable after decoding and may be read from several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "absl/status/statusor.h"
#include "db/clickhouse/columnType.h"
#include "db/clickhouse/wire.h"

namespace db::clickhouse {

// One value as the row reader sees it. Views point into the column and live as long as it does.
struct NullCell {};
struct DateCell {
  int64_t days;  // since 1970-01-01
};
struct DateTimeCell {
  int64_t seconds;  // since the epoch (the instant; a zone only changes how it is shown)
};
struct ArrayCell {};  // composite: readable only as text
using Cell = std::variant<NullCell, int64_t, uint64_t, double, std::string_view, DateCell,
                          DateTimeCell, ArrayCell>;

class Column {
 public:
  virtual ~Column() = default;
  virtual size_t size() const = 0;
  virtual Cell Get(size_t row) const = 0;
  // The value as text: numbers in decimal (floats in their shortest exact form), dates as
  // YYYY-MM-DD, times as YYYY-MM-DD hh:mm:ss in the column's zone, arrays as [1,'a',NULL],
  // NULL as NULL. Fails only when the time zone is unknown on this machine.
  virtual absl::StatusOr<std::string> Text(size_t row) const = 0;
};

// How String columns are held once decoded. Both read the same.
enum class TextColumns {
  kWhole,   // every value's bytes, one after another
  // Each distinct value once and a 32-bit number per row: for results of millions of rows over
  // a few hundred thousand distinct texts (users, domains, labels). Costs a hash lookup a value.
  kShared,
};

// What decoding needs from the connection and the query.
struct DecodeContext {
  std::string server_timezone;  // for DateTime columns without a zone of their own
  TextColumns text = TextColumns::kWhole;
};

// Reads the data of one column of `rows` values. A block with no rows carries no column bytes
// at all, not even the prefixes of stateful types.
absl::StatusOr<std::unique_ptr<Column>> ReadColumn(const ColumnType& type, uint64_t rows,
                                                   wire::Reader& in, const DecodeContext& context);

}  // namespace db::clickhouse
