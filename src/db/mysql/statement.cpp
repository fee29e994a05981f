/*
 * Runs a prepared statement through the connector's C API and turns its binary results into Rows.
 * The order is Prepare, then Execute, which binds the values and sends them, then FetchEach or
 * FetchAll. FetchEach stores the result on the client, lets Describe point one bind per column at
 * a Column buffer, and after each fetch copies those buffers into fresh Cells for the handler. The
 * buffers are reused from row to row, so nothing handed out refers to them. Connector failures are
 * reported through MySqlError with the connector's own number and text.
 */
#include "db/mysql/statement.h"

#include <cstring>
#include <string>
#include <variant>

#include "absl/strings/str_cat.h"
#include "db/mysql/errors.h"

namespace db::mysql {
namespace {

// Texts up to this length are read in the fetch itself; longer ones take a second, exactly
// sized read of that column (the result is already stored on the client, so it costs no
// round trip).
constexpr size_t kInlineBytes = 64;

// Where the connector writes one column of the current row, and how to turn it into a Cell.
struct Column {
  enum class Kind { kSigned, kUnsigned, kDouble, kDateTime, kBytes };
  Kind kind = Kind::kBytes;
  DateTime::Kind time_kind = DateTime::Kind::kDateTime;
  unsigned decimals = 0;

  // Holds unsigned columns too: the connector writes the 64 bits as they are, and FetchEach casts
  // them back to uint64_t. 2^64-1 sits here as -1 and comes out unchanged.
  int64_t integer = 0;
  double real = 0;
  MYSQL_TIME time{};
  char bytes[kInlineBytes];
  // The connector reports the value's full length here even when `bytes` was too small, which is
  // how FetchEach learns the size for the second read.
  unsigned long length = 0;
  my_bool is_null = 0;
  my_bool error = 0;
};

DateTime::Kind TimeKindOf(enum_field_types type) {
  if (type == MYSQL_TYPE_TIME) return DateTime::Kind::kTime;
  if (type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_NEWDATE) return DateTime::Kind::kDate;
  return DateTime::Kind::kDateTime;
}

// Stores addresses of the members of `column` in `bind`, so the Column must not move or be
// destroyed while rows are fetched. `bind` must arrive zeroed, because only the fields each type
// needs are set.
void Describe(const MYSQL_FIELD& field, Column& column, MYSQL_BIND& bind) {
  bind.is_null = &column.is_null;
  bind.length = &column.length;
  bind.error = &column.error;
  column.decimals = field.decimals;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
      // Every integer width is widened to 64 bits by the connector, keeping its sign rule.
      column.kind = (field.flags & UNSIGNED_FLAG) ? Column::Kind::kUnsigned : Column::Kind::kSigned;
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.is_unsigned = column.kind == Column::Kind::kUnsigned;
      bind.buffer = &column.integer;
      bind.buffer_length = sizeof(column.integer);
      return;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      column.kind = Column::Kind::kDouble;
      bind.buffer_type = MYSQL_TYPE_DOUBLE;
      bind.buffer = &column.real;
      bind.buffer_length = sizeof(column.real);
      return;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
      column.kind = Column::Kind::kDateTime;
      column.time_kind = TimeKindOf(field.type);
      bind.buffer_type = field.type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : field.type;
      bind.buffer = &column.time;
      bind.buffer_length = sizeof(column.time);
      return;
    default:
      // DECIMAL stays text so no digit is lost; texts and bytes are copied as they are.
      column.kind = Column::Kind::kBytes;
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = column.bytes;
      // A longer value is cut to this size by the fetch, which then returns MYSQL_DATA_TRUNCATED.
      bind.buffer_length = sizeof(column.bytes);
      return;
  }
}

DateTime FromMysqlTime(const MYSQL_TIME& t, DateTime::Kind kind, unsigned decimals) {
  DateTime out;
  out.kind = kind;
  out.negative = t.neg != 0;
  out.year = t.year;
  out.month = t.month;
  out.day = t.day;
  // A TIME beyond one day may come with whole days apart from the hours.
  out.hour = kind == DateTime::Kind::kTime ? t.day * 24 + t.hour : t.hour;
  // The days are already counted in the hours: 2 days and 3 hours make hour 51. Clearing the day
  // keeps them from being held twice.
  if (kind == DateTime::Kind::kTime) out.day = 0;
  out.minute = t.minute;
  out.second = t.second;
  out.microsecond = static_cast<unsigned>(t.second_part);
  out.decimals = decimals;
  return out;
}

}  // namespace

// The connector keeps only the error of the latest call on the handle, so this must run before the
// statement is used again.
absl::Status Statement::Failure() const {
  return MySqlError(mysql_stmt_errno(stmt_.get()), mysql_stmt_error(stmt_.get()));
}

absl::StatusOr<Statement> Statement::Prepare(MYSQL* mysql, std::string_view sql) {
  StatementHandle stmt(mysql_stmt_init(mysql));
  // With no statement handle to ask, the error has to be read from the connection; from here on it
  // is read from the statement.
  if (!stmt) return MySqlError(mysql_errno(mysql), mysql_error(mysql));
  Statement statement(std::move(stmt));
  // The length is passed explicitly, so `sql` need not end in a NUL.
  if (mysql_stmt_prepare(statement.stmt_.get(), sql.data(), sql.size()) != 0) {
    return statement.Failure();
  }
  return statement;
}

absl::Status Statement::Execute(const BoundValues& values) {
  MYSQL_STMT* stmt = stmt_.get();
  const unsigned long placeholders = mysql_stmt_param_count(stmt);
  // mysql_stmt_bind_param reads as many binds as the statement has placeholders, whatever the
  // array holds; with fewer values it would read past the end of `binds`.
  if (placeholders != values.size()) {
    return absl::UnknownError(absl::StrCat("statement has ", placeholders,
                                           " placeholders but ", values.size(),
                                           " values were given"));
  }
  std::vector<MYSQL_BIND> binds(values.size());
  // Sized once, before the loop, because each text bind keeps a pointer to its element. Both
  // vectors, and the caller's values, must stay in place until mysql_stmt_execute has read them.
  std::vector<unsigned long> lengths(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    MYSQL_BIND& bind = binds[i];
    std::memset(&bind, 0, sizeof(bind));
    // The connector only reads parameter buffers, so pointing into the caller's const values
    // is safe and saves a copy of every text.
    if (const auto* text = std::get_if<std::string>(&values[i])) {
      lengths[i] = text->size();
      bind.buffer_type = MYSQL_TYPE_STRING;
      bind.buffer = const_cast<char*>(text->data());
      bind.buffer_length = text->size();
      bind.length = &lengths[i];
    } else if (const auto* s = std::get_if<int64_t>(&values[i])) {
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.buffer = const_cast<int64_t*>(s);
    } else {
      // The unsigned flag matters from 2^31 up: without it 4000000000 would be sent as -294967296.
      bind.buffer_type = MYSQL_TYPE_LONG;
      bind.is_unsigned = 1;
      bind.buffer = const_cast<uint32_t*>(&std::get<uint32_t>(values[i]));
    }
  }
  if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()) != 0) return Failure();
  if (mysql_stmt_execute(stmt) != 0) return Failure();
  return absl::OkStatus();
}

// Gathers the rows through FetchEach. If a fetch fails midway, the rows read so far are dropped
// and only the error is returned.
absl::StatusOr<std::vector<Row>> Statement::FetchAll() {
  std::vector<Row> rows;
  absl::Status read = FetchEach([&rows](Row&& row) {
    rows.push_back(std::move(row));
    return absl::OkStatus();
  });
  if (!read.ok()) return read;
  return rows;
}

absl::Status Statement::FetchEach(RowHandler onRow) {
  MYSQL_STMT* stmt = stmt_.get();
  ResultHandle meta(mysql_stmt_result_metadata(stmt));
  // No metadata and no error number means the statement yields no result set; that is success, and
  // `onRow` is not called.
  if (!meta) {
    if (mysql_stmt_errno(stmt) != 0) return Failure();
    return absl::OkStatus();
  }
  // Brings the whole result to the client, so the fetches below read from memory, and a slow
  // `onRow` does not hold up the server's sending.
  if (mysql_stmt_store_result(stmt) != 0) return Failure();

  const unsigned count = mysql_num_fields(meta.get());
  const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
  // Given its final size before Describe runs, since growing it later would move the buffers the
  // binds point at.
  std::vector<Column> columns(count);
  std::vector<MYSQL_BIND> binds(count);
  for (unsigned i = 0; i < count; ++i) {
    std::memset(&binds[i], 0, sizeof(binds[i]));
    Describe(fields[i], columns[i], binds[i]);
  }
  if (count > 0 && mysql_stmt_bind_result(stmt, binds.data()) != 0) return Failure();

  while (true) {
    int rc = mysql_stmt_fetch(stmt);
    if (rc == MYSQL_NO_DATA) break;
    // Truncation is expected for texts over kInlineBytes and is made good below, so it does not
    // count as a failure.
    if (rc != 0 && rc != MYSQL_DATA_TRUNCATED) return Failure();
    // A new vector for each row, as the handler receives the previous one by move. Its cells start
    // as NULL.
    std::vector<Cell> cells(count);
    for (unsigned i = 0; i < count; ++i) {
      Column& c = columns[i];
      if (c.is_null) continue;  // the cell stays monostate: NULL
      switch (c.kind) {
        case Column::Kind::kSigned:
          cells[i] = c.integer;
          break;
        case Column::Kind::kUnsigned:
          cells[i] = static_cast<uint64_t>(c.integer);
          break;
        case Column::Kind::kDouble:
          cells[i] = c.real;
          break;
        case Column::Kind::kDateTime:
          cells[i] = FromMysqlTime(c.time, c.time_kind, c.decimals);
          break;
        case Column::Kind::kBytes: {
          // The length, not a terminator, ends the text: 64 bytes fill the buffer exactly and are
          // taken from it, 65 need the second read. Zero bytes inside the value are kept.
          if (c.length <= sizeof(c.bytes)) {
            cells[i] = std::string(c.bytes, c.length);
            break;
          }
          std::string whole(c.length, '\0');
          unsigned long length = 0;
          my_bool is_null = 0;
          MYSQL_BIND full;
          std::memset(&full, 0, sizeof(full));
          full.buffer_type = MYSQL_TYPE_STRING;
          full.buffer = whole.data();
          full.buffer_length = whole.size();
          full.length = &length;
          full.is_null = &is_null;
          // Reads column `i` of the current row again from offset 0, so it has to happen before
          // the next mysql_stmt_fetch moves on.
          if (mysql_stmt_fetch_column(stmt, &full, i, 0) != 0) return Failure();
          whole.resize(length);
          cells[i] = std::move(whole);
          break;
        }
      }
    }
    if (absl::Status handled = onRow(Row(std::move(cells))); !handled.ok()) {
      // Stopping early leaves unread rows stored on the client; they are released before the
      // handler's status is passed back unchanged.
      mysql_stmt_free_result(stmt);
      return handled;
    }
  }
  mysql_stmt_free_result(stmt);
  return absl::OkStatus();
}

}  // namespace db::mysql
