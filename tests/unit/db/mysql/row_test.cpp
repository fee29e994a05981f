/*
 * Builds rows of cells by hand, without a server, and checks what each typed reader makes of them.
 * A cell holds nothing, a text, a signed or unsigned integer, a double or a DateTime, and a reader
 * answers with a value or an error status. Most tests are tables that pair a cell with the
 * expected result, where nullopt stands for SQL NULL in the text test and for a refused read in
 * the number tests. The time tests also set the local zone, since the same fields mean different
 * instants in different zones.
 */
#include "db/mysql/row.h"

#include <limits>
#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace db::mysql {
namespace {

using testsupport::ZoneScope;

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// Being constants, these can stand in braces: uint64_t{kInt64Max} would be a narrowing error with
// a variable.
constexpr uint64_t kUint64Max = std::numeric_limits<uint64_t>::max();

// Takes the fields as given without checking them, so the tests can also build dates that don't
// exist, such as 30 February.
DateTime At(unsigned y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0, unsigned s = 0) {
  DateTime t;
  t.kind = DateTime::Kind::kDateTime;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
  return t;
}

// microsecond counts millionths whatever decimals says; decimals is how many digits the text
// shows. 123456 with 3 gives ".123", and 120000 with 6 gives ".120000".
DateTime WithFraction(DateTime t, unsigned microsecond, unsigned decimals) {
  t.microsecond = microsecond;
  t.decimals = decimals;
  return t;
}

// The time fields stay zero, but the kind makes the text end after the day.
DateTime DateOnly(unsigned y, unsigned mo, unsigned d) {
  DateTime t = At(y, mo, d);
  t.kind = DateTime::Kind::kDate;
  return t;
}

// The sign is a field of its own because the parts are unsigned. Hours aren't limited to a day:
// 838 is used below.
DateTime Duration(bool negative, unsigned h, unsigned mi, unsigned s) {
  DateTime t;
  t.kind = DateTime::Kind::kTime;
  t.negative = negative;
  t.hour = h, t.minute = mi, t.second = s;
  return t;
}

TEST(RowText, WritesEveryKindAsTheTextProtocolWould) {
  struct Case {
    Cell cell;
    // nullopt is SQL NULL, which must stay distinct from the empty text.
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {std::monostate{}, std::nullopt},
      {std::string(), ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {kInt64Min, "-9223372036854775808"},
      {kUint64Max, "18446744073709551615"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {At(2021, 3, 10, 7, 5, 9), "2021-03-10 07:05:09"},
      {WithFraction(At(2021, 3, 10, 7, 5, 9), 123456, 3), "2021-03-10 07:05:09.123"},
      {WithFraction(At(2021, 3, 10, 7, 5, 9), 120000, 6), "2021-03-10 07:05:09.120000"},
      // An expression's date-time declares no fixed number of digits (31): the fraction shows
      // only when there is one.
      {WithFraction(At(2021, 3, 10), 0, 31), "2021-03-10 00:00:00"},
      {WithFraction(At(2021, 3, 10), 5, 31), "2021-03-10 00:00:00.000005"},
      {DateOnly(999, 1, 2), "0999-01-02"},
      {Duration(true, 838, 59, 59), "-838:59:59"},
      {Duration(false, 0, 0, 1), "00:00:01"},
  };
  for (const Case& c : cases) {
    Row row({c.cell});
    absl::StatusOr<std::optional<std::string>> got = row.Text(0);
    ASSERT_TRUE(got.ok()) << got.status();
    EXPECT_EQ(*got, c.want);
    // IsNull has to agree with Text: an empty string is a value, so only the monostate cell counts
    // as null.
    EXPECT_EQ(*row.IsNull(0), !c.want.has_value());
  }
}

// The cases sit on both sides of each limit: 4294967295 still fits uint32 and 4294967296 doesn't,
// while 9223372036854775808 fits uint64 but not int64. A text must be a whole number from its
// first character to its last, so blanks, a fraction or an exponent are refused. A double is
// refused even when it is whole, as 2.0 is.
TEST(RowIntegers, ConvertOnlyWhenTheValueFits) {
  struct Case {
    Cell cell;
    std::optional<int64_t> as_int64;  // nullopt: a read error
    // A text with a minus sign is refused here even when its value is zero: "-0" reads as 0 for
    // int64 only.
    std::optional<uint64_t> as_uint64;
    std::optional<uint32_t> as_uint32;
  };
  const Case cases[] = {
      {int64_t{0}, 0, 0, 0},
      {int64_t{-1}, -1, std::nullopt, std::nullopt},
      {kInt64Min, kInt64Min, std::nullopt, std::nullopt},
      {kInt64Max, kInt64Max, uint64_t{kInt64Max}, std::nullopt},
      {int64_t{4294967295}, 4294967295, 4294967295u, 4294967295u},
      {int64_t{4294967296}, 4294967296, 4294967296u, std::nullopt},
      {uint64_t{kInt64Max}, kInt64Max, uint64_t{kInt64Max}, std::nullopt},
      {uint64_t{kInt64Max} + 1, std::nullopt, uint64_t{kInt64Max} + 1, std::nullopt},
      {kUint64Max, std::nullopt, kUint64Max, std::nullopt},
      // Texts: DECIMAL sums and counts arrive as text.
      {std::string("42"), 42, 42u, 42u},
      {std::string("+5"), 5, 5u, 5u},
      {std::string("-0"), 0, std::nullopt, std::nullopt},
      {std::string("-7"), -7, std::nullopt, std::nullopt},
      {std::string("9223372036854775807"), kInt64Max, uint64_t{kInt64Max}, std::nullopt},
      {std::string("9223372036854775808"), std::nullopt, uint64_t{kInt64Max} + 1, std::nullopt},
      {std::string("18446744073709551616"), std::nullopt, std::nullopt, std::nullopt},
      {std::string(""), std::nullopt, std::nullopt, std::nullopt},
      {std::string(" 5"), std::nullopt, std::nullopt, std::nullopt},
      {std::string("5 "), std::nullopt, std::nullopt, std::nullopt},
      {std::string("12.50"), std::nullopt, std::nullopt, std::nullopt},
      {std::string("1e3"), std::nullopt, std::nullopt, std::nullopt},
      {std::string("-"), std::nullopt, std::nullopt, std::nullopt},
      {2.0, std::nullopt, std::nullopt, std::nullopt},
      {At(2021, 1, 1), std::nullopt, std::nullopt, std::nullopt},
      {std::monostate{}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Row row({c.cell});
    absl::StatusOr<int64_t> s = row.Int64(0);
    absl::StatusOr<uint64_t> u = row.Uint64(0);
    absl::StatusOr<uint32_t> u32 = row.Uint32(0);
    // Turns a failed read into nullopt, so one comparison covers both the value and whether the
    // read should have worked.
    EXPECT_EQ(s.ok() ? std::optional(*s) : std::nullopt, c.as_int64) << "case " << i;
    EXPECT_EQ(u.ok() ? std::optional(*u) : std::nullopt, c.as_uint64) << "case " << i;
    EXPECT_EQ(u32.ok() ? std::optional(*u32) : std::nullopt, c.as_uint32) << "case " << i;
  }
}

TEST(RowIntegers, ErrorNamesTheColumnAndTheValue) {
  // The bad value sits in the second column, so the message shows that columns are counted from 0
  // and that the index isn't fixed.
  Row row({int64_t{1}, kUint64Max});
  absl::StatusOr<int64_t> got = row.Int64(1);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(std::string(got.status().message()),
            "column 1: value 18446744073709551615 is out of range for int64");
}

// The whole text must be a number with a decimal point, so "12,5" and "1.5x" fail instead of
// giving 12 or 1.5. The results are compared exactly: values such as 12.5 have an exact binary
// form, and the largest uint64 rounds to the same double on both sides.
TEST(RowDouble, ReadsNumbersAndDecimalText) {
  struct Case {
    Cell cell;
    std::optional<double> want;
  };
  const Case cases[] = {
      {1.25, 1.25},
      {int64_t{-3}, -3.0},
      {kUint64Max, 18446744073709551615.0},
      {std::string("12.5000"), 12.5},  // AVG over integers
      {std::string("-0.5"), -0.5},
      {std::string("7"), 7.0},
      {std::string(""), std::nullopt},
      {std::string("12,5"), std::nullopt},
      {std::string("1.5x"), std::nullopt},
      {std::monostate{}, std::nullopt},
      {At(2021, 1, 1), std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    absl::StatusOr<double> got = Row({cases[i].cell}).Double(0);
    EXPECT_EQ(got.ok() ? std::optional(*got) : std::nullopt, cases[i].want) << "case " << i;
  }
}

// 10:00 in UTC and 17:00 in Novosibirsk on the same day are one instant, 1615370400. A date
// without a time means local midnight, 17 hours before that. The last case is one second past what
// a signed 32-bit count can hold.
TEST(RowTime, ReadsWallClockFieldsInTheLocalZone) {
  struct Case {
    const char* zone;
    DateTime value;
    int64_t want;
  };
  const Case cases[] = {
      {"UTC", At(1970, 1, 1), 0},
      {"UTC", At(2021, 3, 10, 10, 0, 0), 1615370400},
      {"Asia/Novosibirsk", At(2021, 3, 10, 17, 0, 0), 1615370400},
      {"Asia/Novosibirsk", DateOnly(2021, 3, 10), 1615370400 - 17 * 3600},
      // The fraction does not move the instant to the next second.
      {"Asia/Novosibirsk", WithFraction(At(2021, 3, 10, 17, 0, 0), 999999, 6), 1615370400},
      // Summer time is the zone's business: -5 h in winter, -4 h in summer.
      {"America/New_York", At(2021, 1, 15, 12, 0, 0), 1610730000},
      {"America/New_York", At(2021, 7, 15, 12, 0, 0), 1626364800},
      {"UTC", At(2038, 1, 19, 3, 14, 8), 2147483648},
  };
  for (const Case& c : cases) {
    // Must be alive while Time runs, since the zone isn't passed to the reader; each case gets its
    // own.
    ZoneScope zone(c.zone);
    absl::StatusOr<int64_t> got = Row({c.value}).Time(0);
    ASSERT_TRUE(got.ok()) << c.zone << ": " << got.status();
    EXPECT_EQ(*got, c.want) << c.zone << " " << Row({c.value}).Text(0)->value_or("");
  }
}

TEST(RowTime, RejectsWhatIsNoInstant) {
  // UTC has no clock changes, so a refusal below can only come from the cell itself.
  ZoneScope zone("UTC");
  // A text that looks like a date-time and an integer that could be a timestamp are refused too:
  // Time reads only cells that hold a date or a date-time.
  const Cell cases[] = {
      At(0, 0, 0),          // the zero date some servers store
      At(2021, 2, 30),      // mktime would quietly roll this over to 2 March
      At(2021, 13, 1),
      Duration(false, 10, 0, 0),
      std::string("2021-03-10 17:00:00"),
      int64_t{1615370400},
      std::monostate{},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(Row({cases[i]}).Time(0).ok()) << "case " << i;
  }
}

// The row has columns 0 and 1, so 2 is the first index past the end. The readers answer with an
// error status, and a row without cells refuses even index 0.
TEST(Row, EveryReaderRejectsAnIndexPastTheEnd) {
  Row row({int64_t{1}, std::string("x")});
  EXPECT_FALSE(row.IsNull(2).ok());
  EXPECT_FALSE(row.Text(2).ok());
  EXPECT_FALSE(row.Int64(2).ok());
  EXPECT_FALSE(row.Uint64(2).ok());
  EXPECT_FALSE(row.Uint32(2).ok());
  EXPECT_FALSE(row.Double(2).ok());
  EXPECT_FALSE(row.Time(2).ok());
  EXPECT_FALSE(Row().Text(0).ok());
}

}  // namespace
}  // namespace db::mysql
