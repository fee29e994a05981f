// The SQL builder: text and values go in together, and every "?" has its value. No server.
#include "domains/sql.h"

#include <string>

#include "gtest/gtest.h"

namespace domains {
namespace {

// These run at compile time, so a wrong count stops the build before a test starts. The template
// argument of SqlLiteral matches the marks in its text: two for "? ?".
static_assert(CountPlaceholders("") == 0);
static_assert(CountPlaceholders(" a = ? and b between ? and ? ") == 3);
static_assert(SqlLiteral<2>("? ?").text() == "? ?");

TEST(Sql, TextAndValuesGrowTogether) {
  Sql sql(" where ");
  // The fragments bring their own spaces and the builder adds none, which is why the expected text
  // has two spaces where one fragment ends and the next begins.
  sql.AddName("acctstarttime")
      .Add(" between ? and ? ", int64_t{5}, int64_t{9})
      .Add(" and acctssid = ? ", std::string("it's\"; drop"))
      .Add(" and ssidtype = ? ", uint32_t{7});
  EXPECT_EQ(sql.text(), " where acctstarttime between ? and ?  and acctssid = ?  and ssidtype = ? ");
  // The quotes and the semicolon stay unescaped in the value list, while the text holds only a "?"
  // for them.
  EXPECT_EQ(sql.values(), (SqlValues{int64_t{5}, int64_t{9}, std::string("it's\"; drop"), uint32_t{7}}));
}

TEST(Sql, AppendKeepsTheOrderOfTextAndValues) {
  Sql sql = Sql::Of("a = ?", std::string("x"));
  sql.Add(" and ").Append(Sql::Of("(b = ? or b like ?)", std::string("y"), std::string("y.%"))).Add(" and c");
  // Appending an empty Sql changes neither text nor values, so " = ?" still joins directly onto "
  // and c" and -1 becomes the fourth value.
  sql.Append(Sql()).Append(Sql::Of(" = ?", int64_t{-1}));
  EXPECT_EQ(sql.text(), "a = ? and (b = ? or b like ?) and c = ?");
  EXPECT_EQ(sql.values(), (SqlValues{std::string("x"), std::string("y"), std::string("y.%"), int64_t{-1}}));
  EXPECT_EQ(CountPlaceholders(sql.text()), sql.values().size());
}

TEST(Sql, NumbersAndEmptiness) {
  Sql sql;
  EXPECT_TRUE(sql.empty());
  // The lowest int64_t is written as a subtraction because 9223372036854775808 does not fit a
  // signed 64-bit literal before the minus applies. AddNumber writes digits into the text, so no
  // value goes with them.
  sql.Add("limit ").AddNumber(-9223372036854775807 - 1).Add(", ").AddNumber(0);
  EXPECT_FALSE(sql.empty());
  EXPECT_EQ(sql.text(), "limit -9223372036854775808, 0");
  EXPECT_TRUE(sql.values().empty());
  EXPECT_EQ(std::move(sql).TakeValues(), SqlValues{});
}

// A name a server reports reaches the text only when it is a plain identifier.
TEST(Sql, CheckedNamesArePlainIdentifiersOnly) {
  struct Case {
    std::string name;
    bool added;
  };
  // The "\xC3\xA9" case is one accented letter in UTF-8, so letters outside ASCII are refused.
  // Accepting "a?" would bring in a placeholder without a value.
  const Case cases[] = {{"utf8mb4_general_ci", true}, {"Latin1_Bin2", true}, {"", false}, {"a b", false},
                        {"x;drop", false},         {"q'", false},          {"\xC3\xA9", false}, {"a?", false}};
  for (const Case& c : cases) {
    Sql sql("collate ");
    EXPECT_EQ(sql.AddCheckedName(c.name), c.added) << c.name;
    EXPECT_EQ(sql.text(), c.added ? "collate " + c.name : "collate ") << c.name;
    EXPECT_TRUE(sql.values().empty());
  }
}

}  // namespace
}  // namespace domains
