// SQL text together with the values of its "?" placeholders, for every query the service builds.
//
// A Sql is assembled from fixed text written in our code (SqlLiteral, or an SqlTemplate whose
// "%s" slots take other pieces), identifiers (Column, or a name a server reports that passes as
// a plain identifier), decimal integers and other Sql. Its only way to add a "?" is Add, which takes the placeholder's
// values in the same call, and fixed text whose count of "?" differs from the count of values
// given to it does not compile. So text and values cannot drift apart, and request text can
// only ever become a bound value, never SQL text: every "?" in text() has its value in
// values(), in order.
//
// It lives here, beside Column, because domains is the pure bottom layer: the domain clauses
// and the data-access layer build their SQL with the same type.
//
// A Sql is a plain value. Distinct objects may be used from any threads; one object must not be
// changed by two threads at once.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "domains/column.h"

namespace domains {

// The same types as db::BoundValue and db::BoundValues, spelled out so that this header needs
// nothing but the standard library.
using SqlValue = std::variant<std::string, int64_t, uint32_t>;
using SqlValues = std::vector<SqlValue>;

constexpr size_t CountPlaceholders(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += c == '?' ? 1 : 0;
  return count;
}

// Fixed SQL text holding exactly `N` placeholders. It can only be built during compilation
// (consteval), so its text is always written in our code; a literal with another count of "?"
// does not compile.
template <size_t N>
class SqlLiteral {
 public:
  // Implicit, so that a literal can stand where one is expected.
  consteval SqlLiteral(const char* text) : text_(text) {  // NOLINT(google-explicit-constructor)
    if (CountPlaceholders(text_) != N) PlaceholdersDoNotMatchValues();
  }

  constexpr std::string_view text() const { return text_; }

 private:
  // Not constexpr: reaching it during constant evaluation is a compile error that names it.
  static void PlaceholdersDoNotMatchValues() {}

  std::string_view text_;
};

constexpr size_t CountSlots(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] == 's') ++count, ++i;
  }
  return count;
}

// A fixed statement with `N` "%s" slots for other pieces (Sql::Fill) and no placeholder of its
// own. Built during compilation, like SqlLiteral; other counts do not compile.
template <size_t N>
class SqlTemplate {
 public:
  consteval SqlTemplate(const char* text) : text_(text) {  // NOLINT(google-explicit-constructor)
    if (CountSlots(text_) != N || CountPlaceholders(text_) != 0) SlotsDoNotMatchPieces();
  }

  constexpr std::string_view text() const { return text_; }

 private:
  static void SlotsDoNotMatchPieces() {}

  std::string_view text_;
};

class Sql {
 public:
  Sql() = default;
  // Fixed text without placeholders.
  explicit Sql(SqlLiteral<0> text) : text_(text.text()) {}

  // Fixed text with the values of its placeholders, in order.
  template <typename... V>
    requires(std::constructible_from<SqlValue, V &&> && ...)
  static Sql Of(std::type_identity_t<SqlLiteral<sizeof...(V)>> text, V&&... values) {
    Sql sql;
    sql.Add(text, std::forward<V>(values)...);
    return sql;
  }

  // Appends fixed text and the values of its placeholders, in order.
  template <typename... V>
    requires(std::constructible_from<SqlValue, V &&> && ...)
  Sql& Add(std::type_identity_t<SqlLiteral<sizeof...(V)>> text, V&&... values) {
    text_.append(text.text());
    (values_.emplace_back(std::forward<V>(values)), ...);
    return *this;
  }

  // `tmpl` with each "%s" replaced by the next piece, in one pass, so that nothing put in is
  // ever read as a slot; the values are the pieces' values in slot order.
  template <typename... P>
    requires(std::same_as<P, Sql> && ...)
  static Sql Fill(std::type_identity_t<SqlTemplate<sizeof...(P)>> tmpl, const P&... pieces) {
    const Sql* list[] = {&pieces..., nullptr};
    Sql sql;
    std::string_view rest = tmpl.text();
    for (const Sql* const* piece = list; *piece != nullptr; ++piece) {
      const size_t slot = rest.find("%s");
      sql.text_.append(rest.substr(0, slot));
      sql.Append(**piece);
      rest.remove_prefix(slot + 2);
    }
    sql.text_.append(rest);
    return sql;
  }

  // A column name alone, to fill a slot.
  static Sql Name(Column name) {
    Sql sql;
    sql.AddName(name);
    return sql;
  }

  // Appends another piece: its text after this text, its values after these values.
  Sql& Append(const Sql& other) {
    text_.append(other.text_);
    values_.insert(values_.end(), other.values_.begin(), other.values_.end());
    return *this;
  }

  // Appends a column name.
  Sql& AddName(Column name) {
    text_.append(name.name());
    return *this;
  }

  // Appends a name that our code did not write but a server reported, such as a collation,
  // when it is a plain identifier (letters, digits, underscores, as a Column); false, with
  // nothing appended, for any other text.
  [[nodiscard]] bool AddCheckedName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!ok) return false;
    }
    text_.append(name);
    return true;
  }

  // Room for this much more text and this many more values, for a statement of many parts.
  void Reserve(size_t text, size_t values) {
    text_.reserve(text_.size() + text);
    values_.reserve(values_.size() + values);
  }

  // Appends an integer as decimal text, for the few numbers that are part of a statement's
  // shape rather than a value.
  Sql& AddNumber(int64_t number) {
    text_.append(std::to_string(number));
    return *this;
  }

  const std::string& text() const { return text_; }
  const SqlValues& values() const { return values_; }
  SqlValues TakeValues() && { return std::move(values_); }
  bool empty() const { return text_.empty(); }

  bool operator==(const Sql&) const = default;

 private:
  std::string text_;
  SqlValues values_;
};

}  // namespace domains
