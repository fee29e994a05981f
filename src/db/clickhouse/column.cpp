/*
 * Decodes one result column from the wire and lets callers read it row by row, as a typed cell or
 * as text. ReadColumn consumes the prefixes of the whole type first, then ReadData picks a reader
 * by kind; the readers of nullable, array and low-cardinality types call ReadData again for what
 * they wrap, so a column becomes a tree of Column objects. Bytes are taken strictly in stream
 * order, and a failed read ends the decoding with its status. Get and Text do not check the row,
 * which must be below size().
 */
#include "db/clickhouse/column.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "absl/time/civil_time.h"
#include "absl/time/time.h"
#include "base/statusMacros.h"
#include "text/strings.h"
#include "text/textNumbers.h"

namespace db::clickhouse {
namespace {

using Kind = ColumnType::Kind;

// The only dictionary layout servers send to clients: keys versioned per block, with the
// block's own additional keys.
constexpr uint64_t kSharedDictionariesWithAdditionalKeys = 1;
// The low byte of the index-type word picks the index width, and bit 9 says that the block brings
// its own keys: 0x202 means 32-bit indexes with additional keys.
constexpr uint64_t kLowCardinalityIndexWidthMask = 0xFF;
constexpr uint64_t kLowCardinalityHasAdditionalKeys = 1u << 9;

template <class T>
std::string NumberText(T value) {
  // The sign of a NaN carries no meaning; the server itself writes every NaN as "nan".
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(value)) return "nan";
  }
  // to_chars writes the shortest text that reads back as the same value, and takes uint8_t and
  // int8_t as numbers: 65 gives "65", not "A".
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

template <class T>
class NumberColumn final : public Column {
 public:
  std::vector<T> values;
  size_t size() const override { return values.size(); }
  Cell Get(size_t row) const override {
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<double>(values[row]);
    } else if constexpr (std::is_signed_v<T>) {
      return static_cast<int64_t>(values[row]);
    } else {
      return static_cast<uint64_t>(values[row]);
    }
  }
  // Float32 is rendered as a float, so 0.1 stays "0.1" and does not become its double expansion.
  absl::StatusOr<std::string> Text(size_t row) const override { return NumberText(values[row]); }
};

// The values one after another in one buffer, as they arrive: a result of a million short texts
// then costs their bytes and an offset each, not a string object and an allocation each.
class StringColumn final : public Column {
 public:
  std::string chars;
  std::vector<size_t> ends;  // where each value ends in `chars`
  size_t size() const override { return ends.size(); }
  // With `chars` "abcde" and `ends` {3, 3, 5}, row 0 is "abc", row 1 is empty and row 2 is "de".
  // The view points into `chars`, so it is valid only while the column lives and nothing is
  // appended.
  std::string_view View(size_t row) const {
    const size_t begin = row == 0 ? 0 : ends[row - 1];
    return std::string_view(chars).substr(begin, ends[row] - begin);
  }
  Cell Get(size_t row) const override { return View(row); }
  absl::StatusOr<std::string> Text(size_t row) const override { return std::string(View(row)); }
};

// Each distinct value once, in first-seen order, and per row the number of its value.
class SharedTextColumn final : public Column {
 public:
  ::text::TextNumbers<1> values;
  std::vector<uint32_t> numbers;
  size_t size() const override { return numbers.size(); }
  Cell Get(size_t row) const override { return View(row); }
  absl::StatusOr<std::string> Text(size_t row) const override { return std::string(View(row)); }

 private:
  std::string_view View(size_t row) const { return values[numbers[row]][0]; }
};

class DateColumn final : public Column {
 public:
  std::vector<uint16_t> values;
  size_t size() const override { return values.size(); }
  Cell Get(size_t row) const override { return DateCell{values[row]}; }
  absl::StatusOr<std::string> Text(size_t row) const override {
    // Counts days from 1970-01-01 without a time zone: 31 gives 1970-02-01.
    return absl::FormatCivilTime(absl::CivilDay(1970, 1, 1) + values[row]);
  }
};

class DateTimeColumn final : public Column {
 public:
  std::vector<uint32_t> values;
  std::string zone_name;
  // Set when the column is read. Get hands out the raw seconds and needs no zone, so an unknown
  // one makes only Text fail.
  bool zone_known = false;
  absl::TimeZone zone;
  size_t size() const override { return values.size(); }
  Cell Get(size_t row) const override { return DateTimeCell{values[row]}; }
  absl::StatusOr<std::string> Text(size_t row) const override {
    if (!zone_known) {
      return absl::FailedPreconditionError(text::Cat("time zone ", zone_name, " unknown on this machine"));
    }
    return absl::FormatTime("%Y-%m-%d %H:%M:%S", absl::FromUnixSeconds(values[row]), zone);
  }
};

class NothingColumn final : public Column {
 public:
  size_t rows = 0;
  size_t size() const override { return rows; }
  Cell Get(size_t) const override { return NullCell{}; }
  absl::StatusOr<std::string> Text(size_t) const override { return std::string("NULL"); }
};

class NullableColumn final : public Column {
 public:
  std::vector<uint8_t> nulls;
  std::unique_ptr<Column> nested;
  size_t size() const override { return nulls.size(); }
  Cell Get(size_t row) const override {
    if (nulls[row] != 0) return NullCell{};
    return nested->Get(row);
  }
  absl::StatusOr<std::string> Text(size_t row) const override {
    if (nulls[row] != 0) return std::string("NULL");
    return nested->Text(row);
  }
};

// A row is read through its index: with dictionary {x, a, b} and indexes {2, 0, 2} the rows are b,
// NULL, b when `nullable` is set, and b, x, b otherwise.
class DictionaryColumn final : public Column {
 public:
  std::unique_ptr<Column> dictionary;
  std::vector<uint64_t> indexes;
  bool nullable = false;  // slot 0 of the dictionary then stands for NULL
  size_t size() const override { return indexes.size(); }
  Cell Get(size_t row) const override {
    if (nullable && indexes[row] == 0) return NullCell{};
    return dictionary->Get(indexes[row]);
  }
  absl::StatusOr<std::string> Text(size_t row) const override {
    if (nullable && indexes[row] == 0) return std::string("NULL");
    return dictionary->Text(indexes[row]);
  }
};

// Escapes the quote and the backslash only; line breaks and NUL bytes pass unchanged, unlike in
// QuoteText of bind.cpp.
void AppendQuoted(std::string_view input, std::string& out) {
  out.push_back('\'');
  for (char c : input) {
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('\'');
}

class ArrayColumn final : public Column {
 public:
  // Offsets {2, 2, 5} give row 0 the elements 0 and 1, row 1 none, and row 2 the elements 2 to 4.
  std::vector<uint64_t> offsets;  // cumulative end of each row's elements in `nested`
  std::unique_ptr<Column> nested;
  size_t size() const override { return offsets.size(); }
  Cell Get(size_t) const override { return ArrayCell{}; }
  absl::StatusOr<std::string> Text(size_t row) const override {
    uint64_t begin = row == 0 ? 0 : offsets[row - 1];
    std::string out = "[";
    for (uint64_t i = begin; i < offsets[row]; ++i) {
      if (i != begin) out.push_back(',');
      // The cell type decides the quoting: texts, dates and date-times are quoted, while numbers,
      // nulls and inner arrays are not. So a text NULL shows as 'NULL' and a null element as bare
      // NULL.
      Cell cell = nested->Get(i);
      if (const auto* input = std::get_if<std::string_view>(&cell)) {
        AppendQuoted(*input, out);
        continue;
      }
      ASSIGN_OR_RETURN(std::string element, nested->Text(i));
      if (std::holds_alternative<DateCell>(cell) || std::holds_alternative<DateTimeCell>(cell)) {
        AppendQuoted(element, out);
      } else {
        out += element;
      }
    }
    out.push_back(']');
    return out;
  }
};

// Prefixes stand before all data of the column, so they need a descent of their own:
// Array(LowCardinality(String)) sends its key version ahead of the array offsets. The descent ends
// at the low-cardinality type without asking its inner type for a prefix.
absl::Status ReadPrefix(const ColumnType& type, wire::Reader& in) {
  switch (type.kind) {
    case Kind::kNullable:
    case Kind::kArray:
      return ReadPrefix(*type.inner, in);
    case Kind::kLowCardinality: {
      ASSIGN_OR_RETURN(uint64_t version, in.Fixed<uint64_t>("low cardinality: key version"));
      if (version != kSharedDictionariesWithAdditionalKeys) {
        return absl::DataLossError(text::Cat("low cardinality: unknown key version ", version));
      }
      return absl::OkStatus();
    }
    default:
      return absl::OkStatus();
  }
}

absl::StatusOr<std::unique_ptr<Column>> ReadData(const ColumnType& type, uint64_t rows,
                                                 wire::Reader& in, const DecodeContext& context);

template <class T>
absl::StatusOr<std::unique_ptr<Column>> ReadNumbers(uint64_t rows, wire::Reader& in) {
  auto column = std::make_unique<NumberColumn<T>>();
  RETURN_IF_ERROR(in.FixedArray(rows, "column values", column->values));
  return column;
}

// Serves fixed strings too, whose length comes from the type and not from the stream: with a
// `fixed_size` of 4, `ends` runs 4, 8, 12.
absl::StatusOr<std::unique_ptr<Column>> ReadStrings(const ColumnType& type, uint64_t rows,
                                                    wire::Reader& in) {
  auto column = std::make_unique<StringColumn>();
  for (uint64_t i = 0; i < rows; ++i) {
    if (type.kind == Kind::kFixedString) {
      RETURN_IF_ERROR(in.AppendBytes(type.fixed_size, "fixed string value", column->chars));
    } else {
      RETURN_IF_ERROR(in.AppendString("string value", column->chars));
    }
    column->ends.push_back(column->chars.size());
  }
  return column;
}

absl::StatusOr<std::unique_ptr<Column>> ReadSharedStrings(uint64_t rows, wire::Reader& in) {
  auto column = std::make_unique<SharedTextColumn>();
  std::string value;
  // The row count is known before any value has arrived, so the reservation is capped at 1048576
  // entries; a longer column grows as its values come in.
  column->numbers.reserve(std::min<uint64_t>(rows, uint64_t{1} << 20));
  for (uint64_t i = 0; i < rows; ++i) {
    value.clear();
    RETURN_IF_ERROR(in.AppendString("string value", value));
    // A full table still accepts a value it already holds; only a new distinct one fails. The test
    // comes before Number, which would otherwise have to add an entry past the limit.
    if (column->values.size() == column->values.kMaxEntries && !column->values.Find({value})) {
      return absl::ResourceExhaustedError("string values: too many distinct values");
    }
    column->numbers.push_back(column->values.Number({value}));
  }
  return column;
}

absl::StatusOr<std::unique_ptr<Column>> ReadDateTimes(const ColumnType& type, uint64_t rows,
                                                      wire::Reader& in, const DecodeContext& context) {
  auto column = std::make_unique<DateTimeColumn>();
  RETURN_IF_ERROR(in.FixedArray(rows, "datetime values", column->values));
  // The zone in the column type wins over the server's; with neither, times are rendered in UTC.
  column->zone_name = type.zone.empty() ? context.server_timezone : type.zone;
  if (column->zone_name.empty()) {
    column->zone = absl::UTCTimeZone();
    column->zone_known = true;
  } else {
    column->zone_known = absl::LoadTimeZone(column->zone_name, &column->zone);
  }
  return column;
}

absl::StatusOr<std::unique_ptr<Column>> ReadNullable(const ColumnType& type, uint64_t rows,
                                                     wire::Reader& in, const DecodeContext& context) {
  auto column = std::make_unique<NullableColumn>();
  // Nested values follow for every row, nulls included, so one row number serves both vectors.
  // Reading only the non-null ones would leave the stream out of step for the next column.
  RETURN_IF_ERROR(in.FixedArray(rows, "null map", column->nulls));
  ASSIGN_OR_RETURN(column->nested, ReadData(*type.inner, rows, in, context));
  return column;
}

absl::StatusOr<std::unique_ptr<Column>> ReadArray(const ColumnType& type, uint64_t rows,
                                                  wire::Reader& in, const DecodeContext& context) {
  auto column = std::make_unique<ArrayColumn>();
  RETURN_IF_ERROR(in.FixedArray(rows, "array offsets", column->offsets));
  uint64_t previous = 0;
  // Text uses the offsets as bounds into `nested`, so they must not fall; equal neighbours are an
  // empty array. The last offset, or 0 without rows, is the number of nested elements to read.
  for (uint64_t offset : column->offsets) {
    if (offset < previous) return absl::DataLossError("array offsets: not increasing");
    previous = offset;
  }
  ASSIGN_OR_RETURN(column->nested, ReadData(*type.inner, previous, in, context));
  return column;
}

template <class T>
absl::Status ReadIndexes(uint64_t rows, wire::Reader& in, std::vector<uint64_t>& out) {
  std::vector<T> narrow;
  RETURN_IF_ERROR(in.FixedArray(rows, "low cardinality: indexes", narrow));
  out.assign(narrow.begin(), narrow.end());
  return absl::OkStatus();
}

absl::StatusOr<std::unique_ptr<Column>> ReadDictionary(const ColumnType& type, uint64_t rows,
                                                       wire::Reader& in, const DecodeContext& context) {
  auto column = std::make_unique<DictionaryColumn>();
  // Also reached when a column has rows but all its arrays are empty; ReadPrefix has then taken
  // the key version, yet nothing follows it here.
  if (rows == 0) {
    // No rows, no bytes: not even the index type is sent.
    column->dictionary = std::make_unique<StringColumn>();
    return column;
  }
  ASSIGN_OR_RETURN(uint64_t flags, in.Fixed<uint64_t>("low cardinality: index type"));
  if ((flags & kLowCardinalityHasAdditionalKeys) == 0) {
    return absl::UnimplementedError("low cardinality: global dictionaries are not supported");
  }
  column->nullable = type.inner->kind == Kind::kNullable;
  // Slot 0 marks NULL in place of a null map, so the keys are read as the type inside Nullable.
  // Reading them as Nullable would take the first key bytes for a null map.
  const ColumnType& key_type = column->nullable ? *type.inner->inner : *type.inner;
  ASSIGN_OR_RETURN(uint64_t keys, in.Fixed<uint64_t>("low cardinality: dictionary size"));
  ASSIGN_OR_RETURN(column->dictionary, ReadData(key_type, keys, in, context));
  ASSIGN_OR_RETURN(uint64_t count, in.Fixed<uint64_t>("low cardinality: row count"));
  if (count != rows) {
    return absl::DataLossError(text::Cat("low cardinality: ", count, " indexes for ", rows, " rows"));
  }
  absl::Status s;
  switch (flags & kLowCardinalityIndexWidthMask) {
    case 0: s = ReadIndexes<uint8_t>(rows, in, column->indexes); break;
    case 1: s = ReadIndexes<uint16_t>(rows, in, column->indexes); break;
    case 2: s = ReadIndexes<uint32_t>(rows, in, column->indexes); break;
    case 3: s = ReadIndexes<uint64_t>(rows, in, column->indexes); break;
    default: return absl::DataLossError("low cardinality: unknown index width");
  }
  RETURN_IF_ERROR(s);
  // Checked once here, so that Get and Text can use an index without a test. With 3 keys, 0 to 2
  // pass and 3 fails; with an empty dictionary every index fails.
  for (uint64_t index : column->indexes) {
    if (index >= keys) return absl::DataLossError("low cardinality: index past the dictionary");
  }
  return column;
}

// `rows` counts the entries of this level of the type: block rows at the top, elements below an
// array, keys below a dictionary.
absl::StatusOr<std::unique_ptr<Column>> ReadData(const ColumnType& type, uint64_t rows,
                                                 wire::Reader& in, const DecodeContext& context) {
  switch (type.kind) {
    case Kind::kUInt8: return ReadNumbers<uint8_t>(rows, in);
    case Kind::kUInt16: return ReadNumbers<uint16_t>(rows, in);
    case Kind::kUInt32: return ReadNumbers<uint32_t>(rows, in);
    case Kind::kUInt64: return ReadNumbers<uint64_t>(rows, in);
    case Kind::kInt8: return ReadNumbers<int8_t>(rows, in);
    case Kind::kInt16: return ReadNumbers<int16_t>(rows, in);
    case Kind::kInt32: return ReadNumbers<int32_t>(rows, in);
    case Kind::kInt64: return ReadNumbers<int64_t>(rows, in);
    case Kind::kFloat32: return ReadNumbers<float>(rows, in);
    case Kind::kFloat64: return ReadNumbers<double>(rows, in);
    case Kind::kString:
      // `context` is passed down unchanged, so the shared form also applies to String inside
      // arrays, nullables and dictionaries. FixedString keeps the flat buffer in either mode.
      if (context.text == TextColumns::kShared) return ReadSharedStrings(rows, in);
      return ReadStrings(type, rows, in);
    case Kind::kFixedString: return ReadStrings(type, rows, in);
    case Kind::kDate: {
      auto column = std::make_unique<DateColumn>();
      RETURN_IF_ERROR(in.FixedArray(rows, "date values", column->values));
      return column;
    }
    case Kind::kDateTime: return ReadDateTimes(type, rows, in, context);
    case Kind::kNothing: {
      // One placeholder byte per row, meaning nothing.
      std::vector<uint8_t> placeholders;
      RETURN_IF_ERROR(in.FixedArray(rows, "nothing placeholders", placeholders));
      auto column = std::make_unique<NothingColumn>();
      column->rows = rows;
      return column;
    }
    case Kind::kNullable: return ReadNullable(type, rows, in, context);
    case Kind::kArray: return ReadArray(type, rows, in, context);
    case Kind::kLowCardinality: return ReadDictionary(type, rows, in, context);
  }
  // The switch has no default, so a compiler can warn about a kind left out; such a kind ends here
  // as an error.
  return absl::InternalError("column type without a decoder");
}

}  // namespace

absl::StatusOr<std::unique_ptr<Column>> ReadColumn(const ColumnType& type, uint64_t rows,
                                                   wire::Reader& in, const DecodeContext& context) {
  // A column without rows has no prefix on the wire, and asking for one would consume bytes of
  // whatever comes next.
  if (rows > 0) RETURN_IF_ERROR(ReadPrefix(type, in));
  return ReadData(type, rows, in, context);
}

}  // namespace db::clickhouse
