// Values going in as bound parameters and coming back as typed cells.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "mysqlTest.h"

namespace db::mysql::testing {
namespace {

using MySqlValues = MySqlTest;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// These values are compared with the variant index of a cell, so the order here has to follow the
// order of Cell's alternatives.
enum CellKind { kNull, kSigned, kUnsigned, kDouble, kText, kDateTime };  // Cell's index order

TEST_F(MySqlValues, EachColumnTypeArrivesAsItsKindOfCell) {
  struct Case {
    std::string sql;
    BoundValues values;
    CellKind kind;
    std::optional<std::string> text;
  };
  // Each case fixes both the kind of cell and its text. A decimal arrives as text, which keeps its
  // scale: 12.5 becomes "12.50". The binary case passes its length, 3, because a leading NUL would
  // end a C string at once, and splits the literal because "\xffA" would be read as one longer hex
  // escape.
  const Case cases[] = {
      {"select ?", {std::numeric_limits<int64_t>::min()}, kSigned, "-9223372036854775808"},
      {"select ?", {std::numeric_limits<int64_t>::max()}, kSigned, "9223372036854775807"},
      {"select ?", {std::numeric_limits<uint32_t>::max()}, kUnsigned, "4294967295"},
      {"select ?", {std::string()}, kText, ""},
      {"select cast(? as unsigned)", {std::string("18446744073709551615")}, kUnsigned,
       "18446744073709551615"},
      {"select cast(-1 as signed)", {}, kSigned, "-1"},
      {"select 1.5e0", {}, kDouble, "1.5"},
      {"select cast(? as decimal(10,2))", {std::string("12.5")}, kText, "12.50"},
      {"select null", {}, kNull, std::nullopt},
      {"select cast(? as datetime)", {std::string("2021-03-10 17:00:00")}, kDateTime,
       "2021-03-10 17:00:00"},
      {"select cast(? as datetime(3))", {std::string("2021-03-10 17:00:00.125")}, kDateTime,
       "2021-03-10 17:00:00.125"},
      {"select cast(? as date)", {std::string("2021-03-10")}, kDateTime, "2021-03-10"},
      {"select cast(? as time)", {std::string("-838:59:59")}, kDateTime, "-838:59:59"},
      {"select x'00ff41'", {}, kText, std::string("\0\xff" "A", 3)},
      // Longer than a fetch reads in one go: the rest is read separately.
      {"select repeat('ab', 40)", {}, kText, Repeat("ab", 40)},
  };
  for (const Case& c : cases) {
    absl::StatusOr<std::optional<Row>> row = pool_->QueryRow(c.sql, c.values);
    ASSERT_TRUE(row.ok()) << c.sql << ": " << row.status();
    ASSERT_TRUE(row->has_value()) << c.sql;
    ASSERT_EQ((*row)->Size(), 1u) << c.sql;
    EXPECT_EQ((*row)->Cells()[0].index(), static_cast<size_t>(c.kind)) << c.sql;
    // The optional inside the status keeps NULL apart from an empty string: "select null" must
    // give nullopt, while the bound empty string must give "".
    EXPECT_EQ(*(*row)->Text(0), c.text) << c.sql;
  }
}

TEST_F(MySqlValues, LongTextsSurviveWhole) {
  const std::string big = Repeat("0123456789abcdef", 12500);  // 200 000 bytes
  Exec("create table t (id int primary key, s mediumtext, short_one varchar(8))");
  Exec("insert into t values (1, ?, ?)", {big, std::string("x")});
  // The short column stands between two reads of the long one, so a long cell that disturbed its
  // neighbour or lost its tail would show in one of the three comparisons.
  absl::StatusOr<std::vector<Row>> rows = pool_->Query("select s, short_one, s from t", {});
  ASSERT_TRUE(rows.ok()) << rows.status();
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(*(*rows)[0].Text(0), big);
  EXPECT_EQ(*(*rows)[0].Text(1), "x");
  EXPECT_EQ(*(*rows)[0].Text(2), big);
}

TEST_F(MySqlValues, RegistrationRowsWithNullsAndAggregates) {
  CreateRadstat();
  // Ten values fill the two rows in order: six for alice, then four for bob, whose last two
  // columns are literal nulls. ssidtype is left out, so both rows take the column's default.
  Exec("insert into radstat (username, userdomain, create_date, user_update_date, auth_type, "
       "dev_os) values (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, null, null)",
       {std::string("alice"), std::string("moc.elpmaxe"), std::string("2021-03-10 08:00:00"),
        std::string("2021-03-11 09:30:00"), std::string("2"), std::string("Android"),
        std::string("bob"), std::string("moc.elpmaxe"), std::string("2021-03-12 23:59:59"),
        std::string("2021-03-12 23:59:59")});

  absl::StatusOr<std::vector<Row>> rows = pool_->Query(
      "select username, create_date, auth_type, dev_os, ssidtype from radstat order by id", {});
  ASSERT_TRUE(rows.ok()) << rows.status();
  ASSERT_EQ(rows->size(), 2u);
  const Row& alice = (*rows)[0];
  const Row& bob = (*rows)[1];
  EXPECT_EQ(*alice.Text(0), "alice");
  EXPECT_EQ(*alice.Text(1), "2021-03-10 08:00:00");
  EXPECT_EQ(*alice.Text(2), "2");
  EXPECT_FALSE(*alice.IsNull(3));
  // The insert never names ssidtype, so this 0 is the column default, not a NULL read as a number.
  EXPECT_EQ(*alice.Int64(4), 0);
  EXPECT_TRUE(*bob.IsNull(2));
  // Reading NULL as text succeeds with an empty optional, whereas the integer reading below has to
  // fail, as it has no value to stand for NULL.
  EXPECT_EQ(*bob.Text(3), std::nullopt);
  EXPECT_FALSE(bob.Int64(2).ok()) << "NULL must not read as 0";

  // Both ends of "between" are included.
  absl::StatusOr<std::optional<Row>> count = pool_->QueryRow(
      "select count(*) from radstat where create_date between ? and ?",
      {std::string("2021-03-10 08:00:00"), std::string("2021-03-12 23:59:59")});
  ASSERT_TRUE(count.ok()) << count.status();
  EXPECT_EQ(*(*count)->Int64(0), 2);

  // With ssidtype 0 in both rows the sum is (0 + 3) + (0 + 3) = 6 and the average is (1 + 1) / 2 =
  // 1.0.
  absl::StatusOr<std::optional<Row>> sums =
      pool_->QueryRow("select sum(ssidtype + 3), avg(ssidtype + 1) from radstat", {});
  ASSERT_TRUE(sums.ok()) << sums.status();
  EXPECT_EQ(*(*sums)->Int64(0), 6);  // a DECIMAL sum, read as an integer
  EXPECT_EQ(*(*sums)->Double(1), 1.0);
}

// An empty result is reported inside a successful status: QueryRow gives an empty optional and
// Query an empty vector, so callers must test for both failure and absence.
TEST_F(MySqlValues, NoRowIsAValueNotAnError) {
  CreateRadstat();
  absl::StatusOr<std::optional<Row>> row =
      pool_->QueryRow("select username from radstat where username = ?", {std::string("nobody")});
  ASSERT_TRUE(row.ok()) << row.status();
  EXPECT_FALSE(row->has_value());
  absl::StatusOr<std::vector<Row>> rows = pool_->Query("select username from radstat", {});
  ASSERT_TRUE(rows.ok()) << rows.status();
  EXPECT_TRUE(rows->empty());
}

TEST_F(MySqlValues, HostileTextIsStoredAndMatchedLiterally) {
  CreateRadstat();
  // None of these differ from another only by letter case or trailing blanks, which the
  // table's collation treats as equal.
  const std::vector<std::string> corpus = {
      "' OR '1'='1",
      "x' OR 1=1 -- ",
      "'; DROP TABLE radstat; --",
      "\\",
      "\\'",
      "\"",
      "`",
      "?",
      "? ?",
      "%",
      "_",
      "/* comment */",
      std::string("nul\0byte", 8),
      "line\nbreak\r\ttab",
      "пользователь",
      "用户",
      "😀 four bytes",
      ":name",
      "$1",
      "NULL",
      "",
  };
  // The domain carries the index of its text, so the lookups below can tell which row was found,
  // not just that one was.
  for (size_t i = 0; i < corpus.size(); ++i) {
    Exec("insert into radstat (username, userdomain, create_date, user_update_date) "
         "values (?, ?, '2021-01-01 00:00:00', '2021-01-01 00:00:00')",
         {corpus[i], std::string("d") + std::to_string(i)});
  }
  // The lookups start only after every text is stored, so each one runs against the full table and
  // could match a wrong row.
  for (size_t i = 0; i < corpus.size(); ++i) {
    const std::string& text = corpus[i];
    absl::StatusOr<std::vector<Row>> rows = pool_->Query(
        "select username, userdomain from radstat where username = ?", {text});
    ASSERT_TRUE(rows.ok()) << "case " << i << ": " << rows.status();
    // Exactly one row: a quote that ended the literal early could match all rows through "OR 1=1"
    // or none, and "%" or "_" taken as a wildcard would match others.
    ASSERT_EQ(rows->size(), 1u) << "case " << i;
    EXPECT_EQ(*(*rows)[0].Text(0), text) << "case " << i;
    EXPECT_EQ(*(*rows)[0].Text(1), "d" + std::to_string(i));
  }
  absl::StatusOr<std::optional<Row>> total = pool_->QueryRow("select count(*) from radstat", {});
  ASSERT_TRUE(total.ok()) << total.status();
  // The full count also shows that the stored "DROP TABLE" text was never run.
  EXPECT_EQ(*(*total)->Int64(0), static_cast<int64_t>(corpus.size()));
}

TEST_F(MySqlValues, RowValueInListOfAThousandPairs) {
  CreateRadstat();
  Exec("insert into radstat (username, userdomain, create_date, user_update_date) values "
       "('u1', 'd1', '2021-03-01 10:00:00', now()), ('u2', 'd2', '2021-03-02 10:00:00', now()), "
       "('u3', 'd3', '2021-03-03 10:00:00', now())");
  // The placeholder list and the values grow side by side, two values per pair, so their order
  // must stay the same: pair i uses values 2i and 2i + 1.
  std::string list;
  BoundValues values;
  for (int i = 0; i < 1000; ++i) {
    if (i > 0) list += ",";
    list += "(?, ?)";
    if (i == 0) {
      values.insert(values.end(), {std::string("u1"), std::string("d1")});
    } else if (i == 999) {
      // A matching pair at the very end shows that the list is not cut short; without it a lost
      // tail would go unnoticed.
      values.insert(values.end(), {std::string("u3"), std::string("d3")});
    } else if (i == 500) {
      // Each half exists, but not as a pair: must not match.
      values.insert(values.end(), {std::string("u2"), std::string("d1")});
    } else {
      values.insert(values.end(), {"user" + std::to_string(i), "domain" + std::to_string(i)});
    }
  }
  // Checked first, so that a slip in building the list is not mistaken for a failure of the query.
  ASSERT_EQ(values.size(), 2000u);
  absl::StatusOr<std::vector<Row>> rows = pool_->Query(
      "SELECT username, userdomain, create_date FROM radstat WHERE (username, userdomain) IN (" +
          list + ") order by username",
      values);
  ASSERT_TRUE(rows.ok()) << rows.status();
  // Only (u1, d1) and (u3, d3) match. u2 would appear here if the two columns were compared
  // separately, since u2 and d1 both occur in the list.
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ(*(*rows)[0].Text(0), "u1");
  EXPECT_EQ(*(*rows)[0].Text(2), "2021-03-01 10:00:00");
  EXPECT_EQ(*(*rows)[1].Text(0), "u3");
  EXPECT_EQ(*(*rows)[1].Text(1), "d3");
}

// Rows handed over one at a time are the rows Query returns, in order; a handler that fails
// ends the query with its own error and leaves the connection to serve the next statement.
TEST_F(MySqlValues, RowsHandedOverOneAtATime) {
  // seq_1_to_2500 is a virtual table of MariaDB's Sequence engine, so no rows need inserting.
  // Every third row ends in NULL: 2 gives "u2" and 4, 3 gives "u3" and NULL, which checks that a
  // NULL does not carry over from one row to the next.
  const std::string sql = "select seq, concat('u', seq), if(seq % 3 = 0, null, seq * 2) from seq_1_to_2500";
  absl::StatusOr<std::vector<Row>> all = pool_->Query(sql, {});
  ASSERT_TRUE(all.ok()) << all.status();
  std::vector<Row> each;
  // The handler receives each row as an rvalue and moves it into the vector, so the rows remain
  // available after the query ends.
  absl::Status read = pool_->QueryEach(sql, {}, [&](Row&& row) {
    each.push_back(std::move(row));
    return absl::OkStatus();
  });
  ASSERT_TRUE(read.ok()) << read;
  ASSERT_EQ(each.size(), 2500u);
  // Whole cells are compared, so a differing kind fails as well as a differing value.
  for (size_t i = 0; i < each.size(); ++i) EXPECT_EQ(each[i].Cells(), (*all)[i].Cells()) << i;

  int seen = 0;
  // The first nine calls return OK and the tenth returns the error, so seen stays at 10 only if no
  // row is handed over after a failure.
  absl::Status stopped = pool_->QueryEach(sql, {}, [&](Row&&) {
    return ++seen == 10 ? absl::CancelledError("enough") : absl::OkStatus();
  });
  EXPECT_EQ(stopped, absl::CancelledError("enough"));
  EXPECT_EQ(seen, 10);
  // The query stopped with 2490 rows not handed over. The pool must still count a single
  // connection, and the next statement must get its own answer, 7, rather than leftovers of this
  // result.
  EXPECT_EQ(pool_->OpenCount(), 1u);
  absl::StatusOr<std::optional<Row>> after = pool_->QueryRow("select ?", {int64_t{7}});
  ASSERT_TRUE(after.ok()) << after.status();
  EXPECT_EQ(*(*after)->Int64(0), 7);
  EXPECT_EQ(pool_->OpenCount(), 1u);
}

}  // namespace
}  // namespace db::mysql::testing
