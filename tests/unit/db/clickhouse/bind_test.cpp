/*
 * Checks how Bind replaces the ? placeholders of an SQL text with literals for the given values,
 * in order. A ? inside a string, a quoted identifier or a comment stays as it is and uses up no
 * value. A wrong number of values, or a quote or block comment left open, gives InvalidArgument
 * instead of SQL.
 */
#include "db/clickhouse/bind.h"

#include <gtest/gtest.h>

#include <limits>

namespace db::clickhouse {
namespace {

struct BindCase {
  std::string_view name;
  std::string sql;
  BoundValues values;
  std::string expected;  // empty: the bind must fail
};

TEST(Bind, Substitution) {
  // Two cases depend on an added space. A negative number gets one in front, since 1--5 would
  // start a comment at the dashes. A text that touches another quote gets one too, since 'a''b'
  // would read as a single string holding a quote. The NUL case passes its length, 7, because a
  // std::string made from the bare literal would end at the NUL.
  const BindCase cases[] = {
      {"empty text", "select ?", {std::string()}, "select ''"},
      {"quote", "select ?", {std::string("it's")}, "select 'it\\'s'"},
      {"backslash", "select ?", {std::string("a\\b")}, "select 'a\\\\b'"},
      {"backslash before quote", "select ?", {std::string("\\'")}, "select '\\\\\\''"},
      {"value holding ?", "select ?, ?", {std::string("?"), std::string("\\?")}, "select '?', '\\\\?'"},
      {"NUL and line breaks", "select ?", {std::string("a\0b\nc\rd", 7)}, "select 'a\\0b\\nc\\rd'"},
      {"multibyte and invalid UTF-8 go raw", "select ?", {std::string("ж\xff\x80")}, "select 'ж\xff\x80'"},
      {"LIKE wildcards stay data", "x like ?", {std::string("%_")}, "x like '%_'"},
      {"int64 minimum", "select ?", {std::numeric_limits<int64_t>::min()}, "select  -9223372036854775808"},
      {"uint32 maximum", "select ?", {std::numeric_limits<uint32_t>::max()}, "select 4294967295"},
      {"negative after minus is no comment", "select 1-?", {int64_t{-5}}, "select 1- -5"},
      {"order of values", "? ? ?", {int64_t{1}, uint32_t{2}, std::string("3")}, "1 2 '3'"},
      {"? in a string literal", "select '?', ?", {int64_t{1}}, "select '?', 1"},
      {"? after an escaped quote", "select 'a\\'?', ?", {int64_t{1}}, "select 'a\\'?', 1"},
      {"? after a doubled quote", "select 'a''?', ?", {int64_t{1}}, "select 'a''?', 1"},
      {"? in a quoted identifier", "select \"?\", `?`, ?", {int64_t{1}}, "select \"?\", `?`, 1"},
      {"? in a line comment", "select ? -- why?\n, ?", {int64_t{1}, int64_t{2}}, "select 1 -- why?\n, 2"},
      {"? in a block comment", "select /* ? */ ?", {int64_t{1}}, "select /* ? */ 1"},
      {"line comment at the end", "select ? -- ?", {int64_t{1}}, "select 1 -- ?"},
      {"adjacent texts stay two values", "select ??", {std::string("a"), std::string("b")}, "select 'a' 'b'"},
      {"text after a literal", "select 'x'?", {std::string("")}, "select 'x' ''"},
      {"literal after a text", "select ?'x'", {std::string("")}, "select '' 'x'"},
      {"no placeholders", "select 1", {}, "select 1"},
      {"too few values", "select ?, ?", {int64_t{1}}, ""},
      {"too many values", "select ?", {int64_t{1}, int64_t{2}}, ""},
      {"placeholder only in a comment", "select 1 -- ?", {int64_t{1}}, ""},
      {"unterminated quote", "select '?", {int64_t{1}}, ""},
      {"unterminated comment", "select ? /* x", {int64_t{1}}, ""},
  };
  for (const BindCase& c : cases) {
    absl::StatusOr<std::string> bound = Bind(c.sql, c.values);
    if (c.expected.empty()) {
      EXPECT_TRUE(absl::IsInvalidArgument(bound.status())) << c.name << ": " << bound.status();
    } else {
      // Must stop the test on failure, because the next check dereferences bound.
      ASSERT_TRUE(bound.ok()) << c.name << ": " << bound.status();
      EXPECT_EQ(*bound, c.expected) << c.name;
    }
  }
}

TEST(Bind, ValueTextIsNeverScannedAgain) {
  // A value that looks like the start of a quote or comment must not swallow later placeholders.
  const std::string values[] = {"'", "--", "/*", "\"", "`", "\\"};
  for (const std::string& v : values) {
    absl::StatusOr<std::string> bound = Bind("select ?, ?", {v, int64_t{7}});
    ASSERT_TRUE(bound.ok()) << v << ": " << bound.status();
    // Only the tail is compared, as the first value is escaped differently from case to case. It
    // ends in 7 only if the second ? was still seen as a placeholder.
    EXPECT_TRUE(bound->ends_with(", 7")) << *bound;
  }
}

}  // namespace
}  // namespace db::clickhouse
