// The client against the real local ClickHouse: types, errors, binding, credentials, faults
// and concurrency.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "db/clickhouse/serverError.h"
#include "integration/db/clickhouse/chTest.h"
#include "support/tcpRelay.h"

namespace db::clickhouse {
namespace {

using chtest::DatabaseName;
using chtest::LocalSettings;
using chtest::MustOpen;
using chtest::Pool;

// Runs during static initialization, before any test starts. GoogleTest takes ownership of the
// environment, and the same expression stores the pointer that Pool() and DatabaseName() read. The
// database itself is created in SetUp, so both helpers may be called only from inside a test.
const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(chtest::DatabaseEnvironment::instance = new chtest::DatabaseEnvironment);

// The message alone, without the status code name that printing a status adds, so a test can
// compare the server's text from its first character.
std::string Message(const absl::Status& s) { return std::string(s.message()); }

// A failed query is recorded without ending the test, and the caller gets an empty Result. Check
// RowCount() with ASSERT before indexing rows, as an error leaves none to read.
Result MustQuery(db::clickhouse::Pool& pool, std::string_view sql, const BoundValues& values = {}) {
  absl::StatusOr<Result> r = pool.Query(sql, values);
  EXPECT_TRUE(r.ok()) << sql << ": " << r.status();
  return r.ok() ? *std::move(r) : Result();
}

TEST(Types, EveryColumnTypeRoundTrips) {
  MustQuery(Pool(), R"(CREATE TABLE types (
      u8 UInt8, u16 UInt16, u32 UInt32, u64 UInt64, i8 Int8, i16 Int16, i32 Int32, i64 Int64,
      f32 Float32, f64 Float64, s String, fs FixedString(4), d Date, dt DateTime,
      dtz DateTime('Asia/Tokyo'), ns Nullable(String), nu Nullable(UInt64), a Array(Int32),
      an Array(Nullable(String))) ENGINE = Memory)");
  // The integers sit at the edges of their types, where a wrong width or sign would show. 0.5 is
  // exact in binary, so the Float32 column can be compared without a tolerance.
  MustQuery(Pool(), R"(INSERT INTO types SELECT 255, 65535, 4294967295, 18446744073709551615,
      -128, -32768, -2147483648, -9223372036854775808, 0.5, 0.1, 'x', 'ab', toDate('2024-02-29'),
      toDateTime(1700000000), toDateTime(1700000000), NULL, 7, [1, -2], ['a', NULL])");
  Result r = MustQuery(Pool(), "SELECT * FROM types");
  ASSERT_EQ(r.RowCount(), 1u);
  // Columns count from zero, so 14 is dtz. The type name must keep its time zone, as the text of
  // the value depends on it.
  EXPECT_EQ(r.ColumnTypes()[14], "DateTime('Asia/Tokyo')");
  Row row = r[0];
  // FixedString(4) pads 'ab' with two zero bytes, and the explicit length 4 keeps them in the
  // expected string. 1700000000 is 22:13:20 UTC; Tokyo is nine hours ahead, so dtz shows 07:13:20
  // on the next day.
  const std::pair<std::string, std::string> texts[] = {
      {"u8", "255"}, {"u16", "65535"}, {"u32", "4294967295"}, {"u64", "18446744073709551615"},
      {"i8", "-128"}, {"i16", "-32768"}, {"i32", "-2147483648"}, {"i64", "-9223372036854775808"},
      {"f32", "0.5"}, {"f64", "0.1"}, {"s", "x"}, {"fs", std::string("ab\0\0", 4)},
      {"d", "2024-02-29"}, {"dt", "2023-11-14 22:13:20"}, {"dtz", "2023-11-15 07:13:20"},
      {"nu", "7"}, {"a", "[1,-2]"}, {"an", "['a',NULL]"},
  };
  for (const auto& [column, text] : texts) EXPECT_EQ(row.Text(column).value(), text) << column;
  EXPECT_EQ(row.UInt64("u64").value(), 18446744073709551615u);
  EXPECT_EQ(row.Int64("i64").value(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(row.UInt32("u32").value(), 4294967295u);
  EXPECT_EQ(row.Double("f32").value(), 0.5);
  EXPECT_EQ(row.Time("dt").value(), 1700000000);
  // The zone changes only how the value is written: dt and dtz hold the same instant.
  EXPECT_EQ(row.Time("dtz").value(), 1700000000);
  // A Date reads as its midnight in UTC: 2024-02-29 is day 19782 since 1970, and 19782 * 86400 =
  // 1709164800.
  EXPECT_EQ(row.Time("d").value(), 1709164800);
  EXPECT_TRUE(row.IsNull("ns").value());
  EXPECT_FALSE(row.IsNull("nu").value());
  // The largest UInt64 does not fit a signed 64-bit integer; the read must fail and not wrap round
  // to -1.
  EXPECT_EQ(row.Int64("u64").status().code(), absl::StatusCode::kOutOfRange);
}

TEST(Types, ExpressionsTheServiceReads) {
  // numbers(10) yields 0 to 9, so the filter keeps nothing. Aggregates without GROUP BY still
  // return one row, which is why First() can be dereferenced here.
  Row row = *MustQuery(Pool(),
      "SELECT count(), sum(number), avg(number), NULL, [], toStartOfHour(toDateTime(1700000000)), "
      "sum(toNullable(number)) FROM numbers(10) WHERE number > 100").First();
  EXPECT_EQ(row.UInt64(0).value(), 0u);
  EXPECT_EQ(row.Text(1).value(), "0");
  EXPECT_TRUE(std::isnan(row.Double(2).value()));  // a mean over no rows
  EXPECT_EQ(row.Text(2).value(), "nan");
  EXPECT_TRUE(row.IsNull(3).value());               // Nullable(Nothing)
  EXPECT_EQ(row.Text(4).value(), "[]");              // Array(Nothing)
  // 22:13:20 is 800 seconds past the hour, and 1700000000 - 800 = 1699999200.
  EXPECT_EQ(row.Time(5).value(), 1699999200);
}

TEST(Results, EmptyResultKeepsItsColumns) {
  Result r = MustQuery(Pool(), "SELECT number AS n, toString(number) AS s FROM system.numbers LIMIT 0");
  EXPECT_EQ(r.RowCount(), 0u);
  EXPECT_EQ(r.ColumnNames(), (std::vector<std::string>{"n", "s"}));
  // system.one holds a single row with dummy = 0, so 5 matches nothing. QueryRow reports that as
  // success with an empty optional, which callers must tell apart from an error.
  absl::StatusOr<std::optional<Row>> none =
      Pool().QueryRow("SELECT 1 FROM system.one WHERE dummy = ?", {int64_t{5}});
  ASSERT_TRUE(none.ok()) << none.status();
  EXPECT_FALSE(none->has_value());
  // With GROUP BY there is no group for an empty input, so unlike a bare count() this returns no
  // row at all.
  Result grouped = MustQuery(Pool(), "SELECT dummy, count() FROM system.one WHERE dummy = 5 GROUP BY dummy");
  EXPECT_EQ(grouped.RowCount(), 0u);
}

TEST(Results, ManyBlocksArriveWholeAndInOrder) {
  Result r = MustQuery(Pool(),
      "SELECT number, toString(number) FROM system.numbers LIMIT 250000 SETTINGS max_block_size = 1000");
  ASSERT_EQ(r.RowCount(), 250000u);
  uint64_t expected = 0;
  for (Row row : r) {
    // ASSERT stops at the first wrong row; one lost block would otherwise report a failure for
    // each row after it.
    ASSERT_EQ(row.UInt64(0).value(), expected);
    ++expected;
  }
  // Indexing has to find the right block first: with 1000 rows in each, row 123456 is row 456 of
  // the block at index 123.
  EXPECT_EQ(r[123456].Text(1).value(), "123456");
}

// The streamed form hands over the same rows in the same order, a block at a time, and holds
// none of them itself.
TEST(Results, StreamedBlocksCarryEveryRowInOrder) {
  auto pool = MustOpen(LocalSettings());
  uint64_t expected = 0;
  size_t blocks = 0;
  absl::StatusOr<size_t> rows = pool->QueryBlocks(
      "SELECT number, toString(number) FROM system.numbers LIMIT 250000 SETTINGS max_block_size = 1000", {},
      [&](const std::shared_ptr<const Block>& block) {
        ++blocks;
        // expected keeps counting from one block to the next, so a lost, repeated or swapped block
        // shows up at its first row.
        for (size_t i = 0; i < block->rows; ++i, ++expected) {
          Row row(block, i);
          if (row.UInt64(0).value() != expected || row.Text(1).value() != std::to_string(expected)) {
            // The handler returns a status, so a fatal ASSERT, which needs a void function, cannot
            // be used in it. The error ends the stream and comes out in rows.status() below.
            return absl::InternalError("row " + std::to_string(expected) + " out of order");
          }
        }
        return absl::OkStatus();
      });
  ASSERT_TRUE(rows.ok()) << rows.status();
  EXPECT_EQ(*rows, 250000u);
  EXPECT_EQ(expected, 250000u);
  // 250000 rows in blocks of at most 1000 need at least 250 blocks. Fewer would mean that blocks
  // were merged before reaching the handler.
  EXPECT_GE(blocks, 250u);

  // No row: the header alone reaches no handler.
  absl::StatusOr<size_t> none = pool->QueryBlocks("SELECT 1 WHERE 0", {}, [](const std::shared_ptr<const Block>&) {
    return absl::InternalError("no block expected");
  });
  ASSERT_TRUE(none.ok()) << none.status();
  EXPECT_EQ(*none, 0u);
}

// A handler that gives up mid-result ends the call with its own error; the connection, left in
// the middle of a response, is never handed out again, and a server error mid-stream arrives
// as the server's text.
TEST(Results, StreamStoppedByItsHandlerOrTheServerLeavesThePoolInStep) {
  auto pool = MustOpen(LocalSettings());
  ASSERT_TRUE(pool->Ping().ok());
  size_t seen = 0;
  absl::StatusOr<size_t> stopped = pool->QueryBlocks(
      "SELECT number FROM system.numbers LIMIT 100000 SETTINGS max_block_size = 1000", {},
      [&](const std::shared_ptr<const Block>& block) {
        seen += block->rows;
        // With blocks of 1000 rows the count goes 1000, 2000, 3000, and the third block cancels. A
        // total of exactly 3000 then proves that no block is delivered after the handler's error.
        return seen >= 3000 ? absl::CancelledError("enough") : absl::OkStatus();
      });
  EXPECT_TRUE(absl::IsCancelled(stopped.status())) << stopped.status();
  EXPECT_EQ(seen, 3000u);

  // The exception comes at number 70000, when earlier blocks may already have been handed over.
  // The call must still fail, so rows a handler has seen do not mean that the result is complete.
  absl::StatusOr<size_t> failed = pool->QueryBlocks(
      "SELECT throwIf(number = 70000) FROM system.numbers LIMIT 100000 SETTINGS max_block_size = 1000", {},
      [](const std::shared_ptr<const Block>&) { return absl::OkStatus(); });
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(ServerErrorCode(failed.status()).has_value()) << failed.status();

  for (int i = 0; i < 3; ++i) {
    // Each query asks for a value of its own, so bytes left over from an earlier response cannot
    // pass for the right answer.
    const std::string marker = "after-" + std::to_string(i);
    absl::StatusOr<std::optional<Row>> row = pool->QueryRow("SELECT ?", {marker});
    ASSERT_TRUE(row.ok()) << row.status();
    EXPECT_EQ((*row)->Text(0).value(), marker);
  }
}

TEST(Errors, ServerExceptionTextArrivesUnchanged) {
  absl::StatusOr<Result> r = Pool().Query("SELECT nofunc()");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(Message(r.status()).starts_with("DB::Exception: Unknown function nofunc")) << r.status();
  EXPECT_EQ(ServerErrorCode(r.status()), 46);
  absl::StatusOr<Result> t = Pool().Query("SELECT * FROM no_such_table");
  EXPECT_EQ(ServerErrorCode(t.status()), 60) << t.status();
  EXPECT_NE(Message(t.status()).find("no_such_table"), std::string::npos);
}

// Each value must come back byte for byte, and compare equal to itself inside the server.
TEST(Binding, CorpusIsMatchedLiterally) {
  std::string all_bytes;
  // Starts at 1 because the zero byte has its own entry below, built with an explicit length so
  // that it is not cut short. The last entry puts the special characters behind a mebibyte of
  // plain text.
  for (int i = 1; i < 256; ++i) all_bytes.push_back(static_cast<char>(i));
  const std::string corpus[] = {
      "", "'", "''", "\\", "\\'", "'; DROP TABLE x; --", "?", "\\?", "'?'", "%", "_", "a%b_c",
      "--", "/*", "*/", "\"", "`", "ünïcödé ж 日本", "\xff\xfe\x80", std::string("a\0b", 3), "\r\n\t",
      all_bytes, std::string(1 << 20, 'q') + "'?\\",
  };
  MustQuery(Pool(), "CREATE TABLE corpus (id UInt32, s String) ENGINE = Memory");
  for (size_t i = 0; i < std::size(corpus); ++i) {
    const std::string& value = corpus[i];
    // Failures are traced by index, since the values themselves can be unprintable or very long.
    SCOPED_TRACE(i);
    // Four placeholders take the four values. The question marks inside the literal and both kinds
    // of comment must not be counted, or the call would fail on a count mismatch. The newline ends
    // the line comment.
    absl::StatusOr<std::optional<Row>> row =
        Pool().QueryRow("SELECT ?, ? = ?, length(?), '?' /* ? */ -- ?\n", {value, value, value, value});
    ASSERT_TRUE(row.ok()) << row.status();
    ASSERT_TRUE(row->has_value());
    EXPECT_EQ((*row)->Text(0).value(), value);
    EXPECT_EQ((*row)->UInt32(1).value(), 1u);
    // length() counts bytes, as size() does, so the two agree for multi-byte text and for embedded
    // zeros too.
    EXPECT_EQ((*row)->UInt64(2).value(), value.size());
    EXPECT_EQ((*row)->Text(3).value(), "?");
    MustQuery(Pool(), "INSERT INTO corpus SELECT ?, ?", {static_cast<uint32_t>(i), value});
    // The entries are all different, so looking a value up by equality must find the row just
    // inserted for it and no earlier one.
    EXPECT_EQ(Pool().QueryRow("SELECT id FROM corpus WHERE s = ?", {value})->value().UInt32(0).value(), i);
  }
  // A bound pattern keeps LIKE's wildcards: binding protects the statement, not the pattern.
  EXPECT_EQ(Pool().QueryRow("SELECT count() FROM corpus WHERE s LIKE ?", {std::string("a_b_c")})
                ->value().UInt64(0).value(), 1u);
}

TEST(Binding, IntegersBindAsNumbers) {
  Row row = Pool().QueryRow("SELECT ?, ?, 10-?, toTypeName(?)",
                            {std::numeric_limits<int64_t>::min(), std::numeric_limits<uint32_t>::max(),
                             int64_t{-5}, uint32_t{1}})->value();
  EXPECT_EQ(row.Int64(0).value(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(row.UInt32(1).value(), std::numeric_limits<uint32_t>::max());
  // Pasted in as plain text, -5 would give 10--5, where -- starts a comment. The result 15 shows
  // that the sign stays part of the number.
  EXPECT_EQ(row.Int64(2).value(), 15);
  // The server sees a bare literal and picks the smallest type that holds 1; the C++ type uint32_t
  // is not carried over.
  EXPECT_EQ(row.Text(3).value(), "UInt8");
}

TEST(Binding, CountMismatchSendsNothing) {
  // The relay counts connections, so zero at the end shows that the placeholders are checked
  // before one is opened, for too few values as well as too many.
  testsupport::TcpRelay gate(testsupport::ClickHousePort());
  auto pool = MustOpen(chtest::At(chtest::Address(gate.port())));
  EXPECT_TRUE(absl::IsInvalidArgument(pool->Query("SELECT ?, ?", {int64_t{1}}).status()));
  EXPECT_TRUE(absl::IsInvalidArgument(pool->Query("SELECT ?", {int64_t{1}, int64_t{2}}).status()));
  EXPECT_EQ(gate.accepted(), 0);
}

TEST(Credentials, PasswordWithUrlDelimitersWorks) {
  // The password contains characters that separate the parts of a URL. It travels in its own
  // settings field and not in the connection string, so it needs no escaping.
  auto pool = MustOpen(chtest::At(LocalSettings().connection_string, "zarvel_pw", "p&s@w:o/r?d", DatabaseName()));
  absl::StatusOr<std::optional<Row>> row = pool->QueryRow("SELECT currentDatabase()");
  ASSERT_TRUE(row.ok()) << row.status();
  EXPECT_EQ((*row)->Text(0).value(), DatabaseName());
}

TEST(Credentials, ClearErrors) {
  struct Case {
    std::string user;
    std::string password;
    std::string database;
    std::string message_part;
  };
  const Case cases[] = {
      {"zarvel_pw", "wrong", "", "Wrong password for user zarvel_pw"},
      {"nobody", "", "", "Unknown user nobody"},
      {"default", "", "no_such_db", "Database no_such_db doesn't exist"},
  };
  for (const Case& c : cases) {
    // Opening the pool succeeds even with bad credentials; the login error appears on the first
    // use, here the ping.
    auto pool = MustOpen(chtest::At(LocalSettings().connection_string, c.user, c.password, c.database));
    absl::Status s = pool->Ping();
    EXPECT_NE(Message(s).find(c.message_part), std::string::npos) << s;
    // The search begins just past the expected text, so that only the remainder of the message is
    // examined.
    EXPECT_EQ(Message(s).find("wrong", Message(s).find(c.message_part) + c.message_part.size()),
              std::string::npos) << "the password must not appear: " << s;
  }
}

// After each fault the pool must hand out only connections in step: the next queries on the
// same pool return exactly their own markers.
TEST(Faults, ConnectionAfterAFaultIsNeverReused) {
  struct Fault {
    std::string name;
    std::string sql;
  };
  const Fault faults[] = {
      {"syntax error", "SELECT FROM WHERE"},
      {"two statements", "SELECT 1; SELECT 2"},
      {"unknown table", "SELECT * FROM no_such_table"},
      {"runtime error after rows", "SELECT throwIf(number = 70000) FROM system.numbers LIMIT 100000 "
                                   "SETTINGS max_block_size = 1000"},
      {"row limit", "SELECT * FROM system.numbers SETTINGS max_rows_to_read = 10"},
      {"server time-out", "SELECT sleep(2) SETTINGS max_execution_time = 1"},
      {"client read time-out", "SELECT sleep(2)"},
      {"type the client cannot decode", "SELECT toDecimal32(1, 2)"},
  };
  // A read time-out of one second makes the client give up on sleep(2) while the answer is still
  // on its way. A reused connection would hand that late answer to the next query.
  auto pool = MustOpen(LocalSettings("?read_timeout=1"));
  // Counts on across all faults and is never reset, so no reply from an earlier round can equal a
  // later marker.
  int marker = 0;
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(pool->Ping().ok());  // idle connections to reuse
    EXPECT_FALSE(pool->Query(f.sql).ok());
    for (int i = 0; i < 3; ++i) {
      std::string expected = "marker-" + std::to_string(++marker);
      absl::StatusOr<Result> r = pool->Query("SELECT ?", {expected});
      ASSERT_TRUE(r.ok()) << r.status();
      ASSERT_EQ(r->RowCount(), 1u);
      EXPECT_EQ((*r)[0].Text(0).value(), expected);
    }
  }
}

TEST(Pool, ConnectionClosedWhileIdleIsReplacedOnce) {
  testsupport::TcpRelay gate(testsupport::ClickHousePort());
  auto pool = MustOpen(chtest::At(chtest::Address(gate.port())));
  ASSERT_TRUE(pool->Ping().ok());
  ASSERT_EQ(pool->IdleCount(), 1u);
  gate.CutExistingOnNextRequest();  // the idle connection still looks healthy
  // The query goes out on the connection that is cut, and the pool repeats it on a new one. The
  // caller sees only the success.
  absl::StatusOr<std::optional<Row>> row = pool->QueryRow("SELECT 'after'");
  ASSERT_TRUE(row.ok()) << row.status();
  EXPECT_EQ((*row)->Text(0).value(), "after");
  // One connection for the ping and one replacement; a higher count would mean more than a single
  // retry.
  EXPECT_EQ(gate.accepted(), 2);
}

TEST(Pool, ThirtyTwoThreadsShareOnePool) {
  auto pool = MustOpen(LocalSettings());
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 32; ++t) {
    // t is captured by value because the loop changes it while threads run. The pool and the
    // counter are captured by reference, which holds because all threads are joined before they go
    // out of scope.
    threads.emplace_back([&, t] {
      for (uint32_t i = 0; i < 25; ++i) {
        std::string tag = std::to_string(t) + ":" + std::to_string(i);
        absl::StatusOr<Result> r =
            pool->Query("SELECT ?, number FROM system.numbers LIMIT ?", {tag, uint32_t{i + 1}});
        // The row count is tested before row i is read, so a short result counts as a failure and
        // is not indexed past its end. Each query has its own tag and size: i = 24 expects 25
        // rows, the last holding number 24.
        if (!r.ok() || r->RowCount() != i + 1 || (*r)[i].Text(0).value_or("") != tag ||
            (*r)[i].UInt32(1).value_or(0) != i) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // Up to 32 connections may be open at once, but with these settings no more than two are kept
  // afterwards.
  EXPECT_LE(pool->IdleCount(), 2u);
}

}  // namespace
}  // namespace db::clickhouse
