/*
 * Opens a session with the server and runs prepared statements on it. Open sets the connector's
 * options on a new handle before it connects, because the time-outs and protocol must be known by
 * then. Query and QueryEach share Run, which finds or prepares the statement, executes it and lets
 * a fetch function read the result. Failures in Run and Ping go through Fail, which sets the flags
 * the pool reads afterwards to choose between keeping, closing and repeating.
 */
#include "db/mysql/connection.h"

#include <mysql.h>

#include <algorithm>
#include <string>

#include "db/common/statusOf.h"
#include "db/mysql/errors.h"
#include "db/mysql/library.h"
#include "db/mysql/statement.h"

namespace db::mysql {
namespace {

absl::Status SetOption(MYSQL* mysql, mysql_option option, const void* value) {
  if (mysql_optionsv(mysql, option, value) != 0) {
    return MySqlError(mysql_errno(mysql), mysql_error(mysql));
  }
  return absl::OkStatus();
}

absl::Status SetOptions(MYSQL* mysql, const Endpoint& endpoint, const Settings& settings) {
  const unsigned connect_timeout = static_cast<unsigned>(settings.connect_timeout.count());
  const unsigned read_timeout = static_cast<unsigned>(settings.read_timeout.count());
  const unsigned write_timeout = static_cast<unsigned>(settings.write_timeout.count());
  // The connector reaches "localhost" through its default Unix socket unless told otherwise,
  // which would ignore the configured port and could reach a different server.
  const unsigned protocol =
      endpoint.kind == Endpoint::Kind::kTcp ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
  const my_bool off = 0;
  const unsigned no_local_files = 0;
  // The braced list makes all the calls, in order, before the loop looks at any status; the first
  // failure in list order is returned.
  for (absl::Status status : {
           SetOption(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout),
           SetOption(mysql, MYSQL_OPT_READ_TIMEOUT, &read_timeout),
           SetOption(mysql, MYSQL_OPT_WRITE_TIMEOUT, &write_timeout),
           SetOption(mysql, MYSQL_OPT_PROTOCOL, &protocol),
           SetOption(mysql, MYSQL_OPT_RECONNECT, &off),
           SetOption(mysql, MYSQL_OPT_LOCAL_INFILE, &no_local_files),
           SetOption(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4"),
       }) {
    if (!status.ok()) return status;
  }
  return absl::OkStatus();
}

}  // namespace

absl::StatusOr<std::unique_ptr<Connection>> Connection::Open(const Endpoint& endpoint,
                                                             const Settings& settings) {
  if (absl::Status init = InitLibrary(); !init.ok()) return init;
  ConnectionHandle mysql(mysql_init(nullptr));
  if (!mysql) return absl::ResourceExhaustedError("MySQL client: out of memory");
  if (absl::Status options = SetOptions(mysql.get(), endpoint, settings); !options.ok()) {
    return options;
  }
  const bool tcp = endpoint.kind == Endpoint::Kind::kTcp;
  const char* database = settings.database.empty() ? nullptr : settings.database.c_str();
  // On failure the error text is copied into the status before the handle closes and frees it.
  if (mysql_real_connect(mysql.get(), tcp ? endpoint.host.c_str() : nullptr,
                         settings.user.c_str(), settings.password.c_str(), database,
                         tcp ? endpoint.port : 0, tcp ? nullptr : endpoint.socket_path.c_str(),
                         0) == nullptr) {
    return MySqlError(mysql_errno(mysql.get()), mysql_error(mysql.get()));
  }
  const char* version = mysql_get_server_info(mysql.get());
  // The version text belongs to the MYSQL object. Moving the handle leaves that object where it
  // is, so the pointer is still good when the constructor's string copies it.
  return std::unique_ptr<Connection>(new Connection(std::move(mysql), version == nullptr ? "" : version));
}

template <class Result, class Fetch>
Result Connection::Run(std::string_view sql, const BoundValues& values, const Fetch& fetch) {
  lost_before_answer_ = false;
  auto cached = std::find_if(statements_.begin(), statements_.end(),
                             [sql](const auto& entry) { return entry.first == sql; });
  // A cached statement's execute is the call's first exchange with the server.
  const bool prepared_before = cached != statements_.end();
  if (prepared_before) {
    // Moves the hit to the front and keeps the order of the others: with A, B, C cached, a hit on
    // C gives C, A, B.
    std::rotate(statements_.begin(), cached, cached + 1);
  } else {
    absl::StatusOr<Statement> statement = Statement::Prepare(mysql_.get(), sql);
    if (!statement.ok()) return Fail(statement.status(), true);
    // The back entry is the least recently used; dropping it closes that statement and keeps the
    // list at 16.
    if (statements_.size() == kStatementCache) statements_.pop_back();
    statements_.emplace(statements_.begin(), std::string(sql), *std::move(statement));
  }
  Statement& statement = statements_.front().second;
  absl::Status run = statement.Execute(values);
  Result result = run.ok() ? fetch(statement) : Result(run);
  if (!StatusOf(result).ok()) {
    statements_.erase(statements_.begin());
    // A failed execute counts as the first exchange only for a cached statement; a new one has
    // already had its prepare answered. A failed fetch never counts, since rows may already have
    // reached the handler.
    return Fail(StatusOf(result), prepared_before && !run.ok());
  }
  return result;
}

absl::StatusOr<std::vector<Row>> Connection::Query(std::string_view sql,
                                                   const BoundValues& values) {
  return Run<absl::StatusOr<std::vector<Row>>>(sql, values,
                                               [](Statement& statement) { return statement.FetchAll(); });
}

absl::Status Connection::QueryEach(std::string_view sql, const BoundValues& values,
                                   Statement::RowHandler onRow) {
  return Run<absl::Status>(sql, values, [onRow](Statement& statement) { return statement.FetchEach(onRow); });
}

absl::Status Connection::Ping() {
  lost_before_answer_ = false;
  if (mysql_ping(mysql_.get()) != 0) {
    return Fail(MySqlError(mysql_errno(mysql_.get()), mysql_error(mysql_.get())), true);
  }
  return absl::OkStatus();
}

// With first_exchange true, 2006 sets both flags, 2014 only broken_, and 1146 neither. Callers
// clear lost_before_answer_ first, while broken_ is never cleared.
absl::Status Connection::Fail(absl::Status error, bool first_exchange) {
  std::optional<unsigned> code = ErrorNumber(error);
  // Errors without a number are our own checks (such as a placeholder count), made before
  // anything was sent: the session is untouched.
  if (code && EndsConnection(*code)) {
    broken_ = true;
    lost_before_answer_ = first_exchange && IsConnectionLost(*code);
  }
  return error;
}

}  // namespace db::mysql
