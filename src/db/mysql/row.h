// One result row, already copied out of the connector, and the conversions a caller reads it
// with. A conversion that would change a value (a negative number read as unsigned, 2^63 read
// as int64, "12.5" read as an integer, NULL read as a number) is a read error, never a silent
// truncation. Rows are plain values: copyable, and safe to read from many threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "absl/status/statusor.h"

namespace db::mysql {

// A DATE, DATETIME, TIMESTAMP or TIME value exactly as the server sent it: wall-clock fields
// with no time zone attached.
struct DateTime {
  enum class Kind { kDate, kDateTime, kTime };
  Kind kind = Kind::kDateTime;
  bool negative = false;  // TIME only
  unsigned year = 0, month = 0, day = 0;
  unsigned hour = 0, minute = 0, second = 0;  // for TIME, hour may exceed 23
  unsigned microsecond = 0;
  // Fractional digits the column declares (0 to 6); other values print the fraction only
  // when it is not zero.
  unsigned decimals = 0;

  bool operator==(const DateTime&) const = default;
};

// A column value: NULL, a signed or unsigned integer column, a floating-point column, text
// (also DECIMAL and every other type the server sends as characters or bytes), or a date-time.
using Cell = std::variant<std::monostate, int64_t, uint64_t, double, std::string, DateTime>;

class Row {
 public:
  Row() = default;
  explicit Row(std::vector<Cell> cells) : cells_(std::move(cells)) {}

  size_t Size() const { return cells_.size(); }
  const std::vector<Cell>& Cells() const { return cells_; }

  // Every reader fails on an index past the last column.
  absl::StatusOr<bool> IsNull(size_t i) const;
  // nullopt for NULL. Integers and doubles in decimal, DATETIME as "YYYY-MM-DD hh:mm:ss" (with
  // the declared fraction), DATE as "YYYY-MM-DD", TIME as "[-]hh:mm:ss".
  absl::StatusOr<std::optional<std::string>> Text(size_t i) const;
  // Integer columns, and text of an optional "-" followed by decimal digits only (such as a
  // DECIMAL sum with no fraction). Range-checked.
  absl::StatusOr<int64_t> Int64(size_t i) const;
  absl::StatusOr<uint64_t> Uint64(size_t i) const;
  absl::StatusOr<uint32_t> Uint32(size_t i) const;
  // Any numeric column, and text holding a decimal number (such as AVG's DECIMAL result).
  absl::StatusOr<double> Double(size_t i) const;
  // DATE or DATETIME as seconds since the epoch, reading the wall-clock fields in the process's
  // local time zone (TZ honoured), the zone in which date-time texts are bound. A wall-clock
  // time repeated when clocks go back reads as whichever of the two instants mktime chooses.
  absl::StatusOr<int64_t> Time(size_t i) const;

 private:
  absl::StatusOr<const Cell*> At(size_t i) const;
  template <class Int>
  absl::StatusOr<Int> ReadInteger(size_t i) const;

  std::vector<Cell> cells_;
};

}  // namespace db::mysql
