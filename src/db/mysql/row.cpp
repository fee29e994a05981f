/*
 * Reads the cells of a result row as the C++ type the caller asks for, or reports why that cannot
 * be done. Each reader first goes through Row::At for the bounds check, then branches on the
 * alternative the Cell holds. The integer readers share CellAsInteger, Text uses the Format
 * helpers, and Time turns wall-clock fields into epoch seconds through mktime. Failures come back
 * as UNKNOWN statuses, and no reader changes the row, so calls may come in any order and be
 * repeated.
 */
#include "db/mysql/row.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <string_view>
#include <system_error>

#include "absl/status/status.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"

namespace db::mysql {
namespace {

// The index is the caller's zero-based one, so a fault in the first column is reported as "column
// 0".
absl::Status ReadError(size_t i, std::string_view what) {
  return absl::UnknownError(absl::StrCat("column ", i, ": ", std::string(what)));
}

// Cuts the microseconds to the declared digits, without rounding: 120000 with 3 decimals gives
// ".120". With decimals above 6 the fraction appears only when it is not zero, and then with all
// six digits.
std::string FormatFraction(const DateTime& t) {
  unsigned digits = t.decimals;
  if (digits > 6) {
    if (t.microsecond == 0) return "";
    digits = 6;
  }
  if (digits == 0) return "";
  // Padding to six digits keeps the leading zeros: 5000 microseconds is "005000", so two decimals
  // give ".00" and not ".50".
  std::string six = absl::StrFormat("%06u", t.microsecond);
  return absl::StrCat(".", six.substr(0, digits));
}

std::string FormatDateTime(const DateTime& t) {
  switch (t.kind) {
    case DateTime::Kind::kDate:
      return absl::StrFormat("%04u-%02u-%02u", t.year, t.month, t.day);
    case DateTime::Kind::kTime:
      // The width of 2 is a minimum, so a TIME of 100 hours prints as "100:00:00". The sign is
      // written apart because the fields themselves are unsigned.
      return absl::StrCat(t.negative ? "-" : "",
                          absl::StrFormat("%02u:%02u:%02u", t.hour, t.minute, t.second),
                          FormatFraction(t));
    case DateTime::Kind::kDateTime:
      break;
  }
  return absl::StrCat(absl::StrFormat("%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day,
                                      t.hour, t.minute, t.second),
                      FormatFraction(t));
}

// Without a precision argument std::to_chars writes the shortest text that reads back as the same
// double, so 0.1 gives "0.1"; very large or small values take an exponent, as in "1e+100". That
// form needs far fewer than 64 characters, which is why `ec` is not looked at. The text has no
// terminator, so the string is built from the end pointer.
std::string FormatDouble(double d) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), d);
  return std::string(buffer, end);
}

// Text of an optional sign and decimal digits, nothing else: no blanks, no fraction, no
// exponent. std::from_chars alone rejects a "+" and stops quietly at a non-digit.
template <class Int>
bool ParseInteger(std::string_view text, Int& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // A lone sign carries no number: "+" is empty by now, and "-" is refused here.
  if (text.empty() || text == "-") return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The end check makes the whole text count, so "12.5kg" is refused instead of being read as 12.5.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The case numbers are positions in the Cell variant, as they are in Row::Text. Reordering or
// inserting an alternative in Cell means changing both switches.
const char* KindName(const Cell& cell) {
  switch (cell.index()) {
    case 0: return "NULL";
    case 1: return "a signed integer";
    case 2: return "an unsigned integer";
    case 3: return "a floating-point number";
    case 4: return "text";
    default: return "a date-time";
  }
}

// Every integer reader goes through here, so each source kind is range-checked against each
// target type in one place and no value ever wraps.
template <class Int>
absl::StatusOr<Int> CellAsInteger(size_t i, const Cell& cell) {
  constexpr Int kMin = std::numeric_limits<Int>::min();
  constexpr Int kMax = std::numeric_limits<Int>::max();
  auto out_of_range = [&](const std::string& shown) {
    return ReadError(i, absl::StrCat("value ", shown, " is out of range for ",
                                     std::numeric_limits<Int>::is_signed ? "int" : "uint",
                                     sizeof(Int) * 8));
  };
  // A negative value is compared as signed and any other as uint64_t. Comparing with kMax as
  // int64_t would fail for uint64_t, whose maximum would turn into -1 and put every value out of
  // range. Read as uint32, -1 is stopped by the is_signed test and 5000000000 by the comparison
  // with 4294967295.
  if (const auto* s = std::get_if<int64_t>(&cell)) {
    if (*s < 0) {
      if (!std::numeric_limits<Int>::is_signed || *s < static_cast<int64_t>(kMin)) {
        return out_of_range(std::to_string(*s));
      }
    } else if (static_cast<uint64_t>(*s) > static_cast<uint64_t>(kMax)) {
      return out_of_range(std::to_string(*s));
    }
    return static_cast<Int>(*s);
  }
  if (const auto* u = std::get_if<uint64_t>(&cell)) {
    // Only the upper bound matters for an unsigned source: 2^63 read as int64 is one above kMax
    // and is refused.
    if (*u > static_cast<uint64_t>(kMax)) return out_of_range(std::to_string(*u));
    return static_cast<Int>(*u);
  }
  if (const auto* text = std::get_if<std::string>(&cell)) {
    Int value = 0;
    if (ParseInteger(*text, value)) return value;
    // Tell "too big" from "not a number": the first is a fault in the data, the second in
    // the query that asked for this column as a number.
    int64_t wide_signed = 0;
    // Both wide types are needed: "-1" read as uint32 is recognised by the signed parse, while
    // "18446744073709551615" read as int64 fits only the unsigned one. "12.5" fits neither and
    // gets the "cannot read" message.
    uint64_t wide_unsigned = 0;
    if (ParseInteger(*text, wide_signed) || ParseInteger(*text, wide_unsigned)) {
      return out_of_range(*text);
    }
    return ReadError(i, absl::StrCat("cannot read \"", *text, "\" as an integer"));
  }
  return ReadError(i, absl::StrCat("cannot read ", KindName(cell), " as an integer"));
}

}  // namespace

// The pointer leads into this row's own cells, so it must not be kept once the row is destroyed or
// assigned to. On an empty row index 0 already fails.
absl::StatusOr<const Cell*> Row::At(size_t i) const {
  if (i >= cells_.size()) {
    return absl::UnknownError(
        absl::StrCat("column ", i, " does not exist: the row has ", cells_.size(), " columns"));
  }
  return &cells_[i];
}

absl::StatusOr<bool> Row::IsNull(size_t i) const {
  absl::StatusOr<const Cell*> cell = At(i);
  if (!cell.ok()) return cell.status();
  return std::holds_alternative<std::monostate>(**cell);
}

// Has a text form for every cell kind, so a bad index is the only error. NULL gives an empty
// optional, which stays distinct from an empty string.
absl::StatusOr<std::optional<std::string>> Row::Text(size_t i) const {
  absl::StatusOr<const Cell*> cell = At(i);
  if (!cell.ok()) return cell.status();
  const Cell& c = **cell;
  switch (c.index()) {
    case 0: return std::optional<std::string>();
    case 1: return std::optional<std::string>(std::to_string(std::get<int64_t>(c)));
    case 2: return std::optional<std::string>(std::to_string(std::get<uint64_t>(c)));
    case 3: return std::optional<std::string>(FormatDouble(std::get<double>(c)));
    case 4: return std::optional<std::string>(std::get<std::string>(c));
    default: return std::optional<std::string>(FormatDateTime(std::get<DateTime>(c)));
  }
}

// Defined here and not in the header, so it can be instantiated only in this file; a reader for
// another integer type belongs next to the three below.
template <class Int>
absl::StatusOr<Int> Row::ReadInteger(size_t i) const {
  absl::StatusOr<const Cell*> cell = At(i);
  if (!cell.ok()) return cell.status();
  return CellAsInteger<Int>(i, **cell);
}

absl::StatusOr<int64_t> Row::Int64(size_t i) const { return ReadInteger<int64_t>(i); }
absl::StatusOr<uint64_t> Row::Uint64(size_t i) const { return ReadInteger<uint64_t>(i); }
absl::StatusOr<uint32_t> Row::Uint32(size_t i) const { return ReadInteger<uint32_t>(i); }

// NULL and date-times match none of the branches and end in the error on the last line.
absl::StatusOr<double> Row::Double(size_t i) const {
  absl::StatusOr<const Cell*> cell = At(i);
  if (!cell.ok()) return cell.status();
  const Cell& c = **cell;
  if (const auto* s = std::get_if<int64_t>(&c)) return static_cast<double>(*s);
  if (const auto* u = std::get_if<uint64_t>(&c)) return static_cast<double>(*u);
  if (const auto* d = std::get_if<double>(&c)) return *d;
  if (const auto* text = std::get_if<std::string>(&c)) {
    double value = 0;
    if (ParseDouble(*text, value)) return value;
    return ReadError(i, absl::StrCat("cannot read \"", *text, "\" as a number"));
  }
  return ReadError(i, absl::StrCat("cannot read ", KindName(c), " as a number"));
}

// Accepts DATE and DATETIME cells only, since a TIME has no day to count from. The result is in
// whole seconds; the microseconds are not carried over.
absl::StatusOr<int64_t> Row::Time(size_t i) const {
  absl::StatusOr<const Cell*> cell = At(i);
  if (!cell.ok()) return cell.status();
  const auto* t = std::get_if<DateTime>(*cell);
  if (t == nullptr || t->kind == DateTime::Kind::kTime) {
    return ReadError(i, absl::StrCat("cannot read ", t ? "a TIME" : KindName(**cell),
                                     " as a date-time"));
  }
  // Turns away the zero date "0000-00-00" and dates with a zero month or day, such as
  // "2024-00-10", before mktime can normalise them into some other date.
  if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31) {
    return ReadError(i, absl::StrCat("\"", FormatDateTime(*t), "\" is not a calendar date"));
  }
  // std::tm counts years from 1900 and months from 0, so 2024-03-15 becomes 124, 2 and 15.
  std::tm tm{};
  tm.tm_year = static_cast<int>(t->year) - 1900;
  tm.tm_mon = static_cast<int>(t->month) - 1;
  tm.tm_mday = static_cast<int>(t->day);
  tm.tm_hour = static_cast<int>(t->hour);
  tm.tm_min = static_cast<int>(t->minute);
  tm.tm_sec = static_cast<int>(t->second);
  tm.tm_isdst = -1;  // let the zone's rules decide whether summer time applies
  std::time_t seconds = std::mktime(&tm);
  // mktime moves 31 April to 1 May without complaint; a changed day means the date never
  // existed. (A changed hour is normal: a wall-clock time skipped when clocks go forward.)
  if (tm.tm_mday != static_cast<int>(t->day) || tm.tm_mon != static_cast<int>(t->month) - 1) {
    return ReadError(i, absl::StrCat("\"", FormatDateTime(*t), "\" is not a calendar date"));
  }
  return static_cast<int64_t>(seconds);
}

}  // namespace db::mysql
