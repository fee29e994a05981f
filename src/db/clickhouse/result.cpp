/*
 * Converts cells of decoded blocks to the types a caller asks for, and finds the block that holds
 * a given row. A value accessor checks the column, refuses NULL and then converts; the accessors
 * by name look up the position and go the same way. Integer reads pass through one 128-bit value
 * that is checked against the target's range. Result keeps non-empty blocks with running row
 * totals, and indexing, First and the iterator all rely on no kept block being empty.
 */
#include "db/clickhouse/result.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/statusMacros.h"
#include "text/strings.h"

namespace db::clickhouse {
namespace {

using Wide = __int128;  // holds every Int64 and UInt64 value, so one range check serves all

// An optional sign and decimal digits, nothing else: no blanks, no exponent, no empty text.
std::optional<Wide> ParseInteger(std::string_view input) {
  bool negative = false;
  if (!input.empty() && (input[0] == '-' || input[0] == '+')) {
    negative = input[0] == '-';
    input.remove_prefix(1);
  }
  if (input.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  // from_chars takes no sign for an unsigned type, so "--5" and "+-5" fail here. Stopping short of
  // the end means trailing text, as in "12a". A magnitude above the UInt64 maximum fails too.
  auto [end, ec] = std::from_chars(input.data(), input.data() + input.size(), magnitude);
  if (ec != std::errc() || end != input.data() + input.size()) return std::nullopt;
  // Widened before the minus is applied: negating the uint64_t itself would wrap.
  return negative ? -static_cast<Wide>(magnitude) : static_cast<Wide>(magnitude);
}

std::string_view CellKindName(const Cell& cell) {
  // The numbers are positions in the Cell variant. Reordering its alternatives would give wrong
  // names here without a compile error.
  switch (cell.index()) {
    case 0: return "NULL";
    case 5: return "a Date";
    case 6: return "a DateTime";
    case 7: return "an Array";
    default: return "a value";
  }
}

// One cell on its way to a requested type, with what is needed to name its column in an error. It
// refers to the block without owning it, so it must not outlive the Row that does. The constructor
// indexes unchecked: the column has to be validated first.
class Conversion {
 public:
  Conversion(const Block& block, size_t column, size_t row)
      : block_(block), column_(column), cell_(block.columns[column]->Get(row)) {}

  // A UInt64 column "total" at position 2 gives "read column 2 (total, UInt64): value out of
  // range".
  absl::Status Error(absl::StatusCode code, std::string_view what) const {
    return absl::Status(code, text::Cat("read column ", column_, " (", block_.names[column_], ", ",
                                           block_.types[column_], "): ", what));
  }

  absl::StatusOr<Wide> Integer() const {
    if (auto* v = std::get_if<int64_t>(&cell_)) return Wide{*v};
    if (auto* v = std::get_if<uint64_t>(&cell_)) return Wide{*v};
    // 3.0 reads as 3; 3.5 fails the trunc test, NaN and the infinities the isfinite test.
    if (auto* v = std::get_if<double>(&cell_)) {
      // 2^64 bounds every integer target; anything past it is out of range for all of them.
      if (!std::isfinite(*v) || std::trunc(*v) != *v || std::fabs(*v) >= 18446744073709551616.0) {
        return Error(absl::StatusCode::kOutOfRange, text::Cat(*v, " is not an integer in range"));
      }
      // Defined only because of the checks above: casting a double that the target cannot hold is
      // undefined behaviour.
      return static_cast<Wide>(*v);
    }
    if (auto* v = std::get_if<std::string_view>(&cell_)) {
      std::optional<Wide> parsed = ParseInteger(*v);
      if (!parsed) return Error(absl::StatusCode::kInvalidArgument, "text is not a decimal integer");
      return *parsed;
    }
    return Error(absl::StatusCode::kInvalidArgument, text::Cat(CellKindName(cell_), " is not an integer"));
  }

  // Both limits are widened to Wide, so signed and unsigned values compare correctly: -1 read as
  // uint32_t is below 0 and fails instead of becoming 4294967295.
  template <class T>
  absl::StatusOr<T> Ranged() const {
    ASSIGN_OR_RETURN(Wide v, Integer());
    if (v < static_cast<Wide>(std::numeric_limits<T>::min()) ||
        v > static_cast<Wide>(std::numeric_limits<T>::max())) {
      return Error(absl::StatusCode::kOutOfRange, "value out of range");
    }
    return static_cast<T>(v);
  }

  // Integers beyond 2^53 are rounded to a nearby double without an error: 9007199254740993 becomes
  // 9007199254740992.
  absl::StatusOr<double> Double() const {
    if (auto* v = std::get_if<double>(&cell_)) return *v;
    if (auto* v = std::get_if<int64_t>(&cell_)) return static_cast<double>(*v);
    if (auto* v = std::get_if<uint64_t>(&cell_)) return static_cast<double>(*v);
    if (auto* v = std::get_if<std::string_view>(&cell_)) {
      double d = 0;
      // Accepts "1e3" and "nan", but no leading "+", which ParseInteger does allow.
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
      if (v->empty() || ec != std::errc() || end != v->data() + v->size()) {
        return Error(absl::StatusCode::kInvalidArgument, "text is not a number");
      }
      return d;
    }
    return Error(absl::StatusCode::kInvalidArgument, text::Cat(CellKindName(cell_), " is not a number"));
  }

  absl::StatusOr<int64_t> Time() const {
    if (auto* v = std::get_if<DateTimeCell>(&cell_)) return v->seconds;
    // Day 19723 gives 1704067200, the start of 2024-01-01 in UTC.
    if (auto* v = std::get_if<DateCell>(&cell_)) return v->days * 86400;
    // Integers are taken as seconds already; a uint64_t above the int64_t maximum fails in Ranged.
    // Floats and texts are refused.
    if (std::holds_alternative<int64_t>(cell_) || std::holds_alternative<uint64_t>(cell_)) {
      return Ranged<int64_t>();
    }
    return Error(absl::StatusCode::kInvalidArgument, text::Cat(CellKindName(cell_), " is not a time"));
  }

  bool IsNull() const { return std::holds_alternative<NullCell>(cell_); }
  absl::Status NullError() const { return Error(absl::StatusCode::kInvalidArgument, "NULL"); }

 private:
  const Block& block_;
  size_t column_;
  Cell cell_;
};

}  // namespace

// The pointer belongs to the block, so it is valid only while a Row or another owner keeps that
// block alive.
absl::StatusOr<const Column*> Row::At(size_t column) const {
  if (column >= block_->columns.size()) {
    return absl::InvalidArgumentError(
        text::Cat("read column ", column, ": the row has ", block_->columns.size(), " columns"));
  }
  return block_->columns[column].get();
}

absl::StatusOr<size_t> Row::IndexOf(std::string_view name) const {
  // An exact, case-sensitive match; where names repeat, the first column wins and the others can
  // be reached only by position.
  auto it = std::find(block_->names.begin(), block_->names.end(), name);
  if (it == block_->names.end()) return absl::InvalidArgumentError(text::Cat("no column named ", name));
  return static_cast<size_t>(it - block_->names.begin());
}

// Defines an accessor by position and one by name. At must come before Conversion, whose
// constructor does not check the column. `Body` may use `c`, `column` and `row_`, but no comma
// outside parentheses, which the preprocessor would take as the start of another argument.
#define CH_ROW_CONVERSION(Type, Name, Body)                      \
  absl::StatusOr<Type> Row::Name(size_t column) const {          \
    RETURN_IF_ERROR(At(column).status());                     \
    Conversion c(*block_, column, row_);                         \
    if (c.IsNull()) return c.NullError();                        \
    Body                                                         \
  }                                                              \
  absl::StatusOr<Type> Row::Name(std::string_view column) const { \
    ASSIGN_OR_RETURN(size_t index, IndexOf(column));          \
    return Name(index);                                          \
  }

// The text comes from the column, not from the cell; `c` serves only the NULL check here.
CH_ROW_CONVERSION(std::string, Text, { return block_->columns[column]->Text(row_); })
CH_ROW_CONVERSION(int64_t, Int64, { return c.Ranged<int64_t>(); })
CH_ROW_CONVERSION(uint64_t, UInt64, { return c.Ranged<uint64_t>(); })
CH_ROW_CONVERSION(uint32_t, UInt32, { return c.Ranged<uint32_t>(); })
CH_ROW_CONVERSION(double, Double, { return c.Double(); })
CH_ROW_CONVERSION(int64_t, Time, { return c.Time(); })
#undef CH_ROW_CONVERSION

absl::StatusOr<bool> Row::IsNull(size_t column) const {
  ASSIGN_OR_RETURN(const Column* col, At(column));
  return std::holds_alternative<NullCell>(col->Get(row_));
}

absl::StatusOr<bool> Row::IsNull(std::string_view column) const {
  ASSIGN_OR_RETURN(size_t index, IndexOf(column));
  return IsNull(index);
}

// Blocks of 3, 0 and 2 rows leave two blocks, with `ends_` {3, 5} and 5 rows in total.
Result::Result(std::vector<std::string> names, std::vector<std::string> types,
               std::vector<std::shared_ptr<const Block>> blocks)
    : names_(std::move(names)), types_(std::move(types)) {
  for (auto& block : blocks) {
    // An empty block would break the iterator, which enters each block at row 0 without looking at
    // its size.
    if (block->rows == 0) continue;
    total_rows_ += block->rows;
    ends_.push_back(total_rows_);
    blocks_.push_back(std::move(block));
  }
}

Row Result::operator[](size_t i) const {
  // Finds the first block whose end lies beyond i. With `ends_` {3, 5}, i = 2 is row 2 of block 0,
  // and i = 3 is row 0 of block 1; lower_bound would put 3 in block 0, past its last row. An i of
  // RowCount() or more finds no block, hence the precondition.
  size_t b = std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin();
  size_t start = b == 0 ? 0 : ends_[b - 1];
  return Row(blocks_[b], i - start);
}

std::optional<Row> Result::First() const {
  if (blocks_.empty()) return std::nullopt;
  return Row(blocks_.front(), 0);
}

Result::Iterator& Result::Iterator::operator++() {
  // Leaving the last block gives block_ == blocks_.size() and row_ == 0, exactly what end() holds;
  // without the reset to 0 the two would not compare equal. The end iterator itself must not be
  // advanced, as it has no block to ask.
  if (++row_ >= result_->blocks_[block_]->rows) {
    ++block_;
    row_ = 0;
  }
  return *this;
}

}  // namespace db::clickhouse
