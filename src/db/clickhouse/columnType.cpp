/*
 * Turns a type name sent by the server into a ColumnType tree by recursive descent. Parse tries
 * exact names first, then DateTime with a zone, FixedString with a length, and finally the
 * wrappers, whose argument goes back through Parse one level deeper. A name that matches nothing,
 * or breaks a rule on the way, ends in an Unimplemented error quoting the full name.
 */
#include "db/clickhouse/columnType.h"

#include <charconv>
#include <optional>
#include <utility>

#include "text/strings.h"


namespace db::clickhouse {
namespace {

using Kind = ColumnType::Kind;

// Nesting deeper than this is not a real result type; the limit keeps recursion bounded.
constexpr int kMaxDepth = 16;

constexpr std::pair<std::string_view, Kind> kSimple[] = {
    {"UInt8", Kind::kUInt8},     {"UInt16", Kind::kUInt16},   {"UInt32", Kind::kUInt32},
    {"UInt64", Kind::kUInt64},   {"Int8", Kind::kInt8},       {"Int16", Kind::kInt16},
    {"Int32", Kind::kInt32},     {"Int64", Kind::kInt64},     {"Float32", Kind::kFloat32},
    {"Float64", Kind::kFloat64}, {"String", Kind::kString},   {"Date", Kind::kDate},
    {"DateTime", Kind::kDateTime}, {"Nothing", Kind::kNothing},
};

constexpr std::pair<std::string_view, Kind> kWrappers[] = {
    {"Nullable", Kind::kNullable},
    {"LowCardinality", Kind::kLowCardinality},
    {"Array", Kind::kArray},
};

ColumnType Simple(Kind kind) {
  ColumnType t;
  t.kind = kind;
  return t;
}

absl::Status Unsupported(std::string_view whole) {
  return absl::UnimplementedError(text::Cat("unsupported column type ", whole));
}

// The text between "Name(" and the final ")", or nullopt when `name` is not of that form.
std::optional<std::string_view> Argument(std::string_view name, std::string_view prefix) {
  // The 2 counts both parentheses, so the index after the prefix stays in range. "DateTime64(3)"
  // does not match "DateTime", since '6' stands where '(' must be.
  if (name.size() < prefix.size() + 2 || !name.starts_with(prefix) ||
      name[prefix.size()] != '(' || name.back() != ')') {
    return std::nullopt;
  }
  return name.substr(prefix.size() + 1, name.size() - prefix.size() - 2);
}

// A zone name in single quotes; zone names never contain quotes or backslashes.
std::optional<std::string> QuotedZone(std::string_view arg) {
  arg = text::Strip(arg);
  // Without the length check a lone quote would pass as both the opening and the closing one.
  if (arg.size() < 2 || arg.front() != '\'' || arg.back() != '\'') return std::nullopt;
  std::string_view zone = arg.substr(1, arg.size() - 2);
  if (zone.find_first_of("'\\") != std::string_view::npos) return std::nullopt;
  return std::string(zone);
}

// `whole` stays the outermost name through the recursion, so an error inside Array(Nullable(X))
// still quotes all of it.
absl::StatusOr<ColumnType> Parse(std::string_view name, std::string_view whole, int depth) {
  // The outermost name has depth 0, so 16 wrappers around a simple type parse and a 17th fails.
  if (depth > kMaxDepth) return Unsupported(whole);
  name = text::Strip(name);
  for (const auto& [spelled, kind] : kSimple) {
    if (name == spelled) return Simple(kind);
  }
  if (auto arg = Argument(name, "DateTime")) {
    auto zone = QuotedZone(*arg);
    if (!zone) return Unsupported(whole);
    ColumnType t = Simple(Kind::kDateTime);
    t.zone = std::move(*zone);
    return t;
  }
  if (auto arg = Argument(name, "FixedString")) {
    std::string_view digits = text::Strip(*arg);
    size_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first non-digit without an error, so "16x" is caught only by
    // comparing `end`. Empty, negative and overflowing numbers set `ec`.
    if (ec != std::errc() || end != digits.data() + digits.size() || n == 0 ||
        n > (size_t{1} << 20)) {
      return Unsupported(whole);
    }
    ColumnType t = Simple(Kind::kFixedString);
    t.fixed_size = n;
    return t;
  }
  for (const auto& [spelled, kind] : kWrappers) {
    if (auto arg = Argument(name, spelled)) {
      absl::StatusOr<ColumnType> inner = Parse(*arg, whole, depth + 1);
      if (!inner.ok()) return inner.status();
      if (kind == Kind::kNullable && (inner->kind == Kind::kNullable ||
                                      inner->kind == Kind::kArray ||
                                      inner->kind == Kind::kLowCardinality)) {
        return Unsupported(whole);
      }
      if (kind == Kind::kLowCardinality) {
        // Only text dictionaries are supported, optionally nullable.
        const ColumnType* base = inner->kind == Kind::kNullable ? inner->inner.get() : &*inner;
        // LowCardinality(Nullable(String)) passes because `base` looks through the Nullable;
        // LowCardinality(UInt64) does not.
        if (base->kind != Kind::kString && base->kind != Kind::kFixedString) return Unsupported(whole);
      }
      ColumnType t = Simple(kind);
      // The move comes last because the checks above read `inner`. Copies of the resulting type
      // share this const subtree.
      t.inner = std::make_shared<const ColumnType>(std::move(*inner));
      return t;
    }
  }
  return Unsupported(whole);
}

}  // namespace

absl::StatusOr<ColumnType> ParseColumnType(std::string_view name) { return Parse(name, name, 0); }

}  // namespace db::clickhouse
