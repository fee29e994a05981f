// One server-side prepared statement: values bound to its "?" placeholders as typed
// parameters (never spliced into the SQL text), and its result read into Rows.
//
// Used by one thread at a time, within one call on its Connection; the MYSQL* it was prepared
// on must outlive it. Every failure the connector reports comes back as MySqlError (errors.h)
// with the connector's text unchanged; the caller decides what it means for the connection.
#pragma once

#include <mysql.h>

#include <string_view>
#include <vector>

#include "absl/functional/function_ref.h"
#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/common/boundValue.h"
#include "db/mysql/handle.h"
#include "db/mysql/row.h"

namespace db::mysql {

class Statement {
 public:
  // Sends the text to the server to be prepared: the statement's first exchange.
  static absl::StatusOr<Statement> Prepare(MYSQL* mysql, std::string_view sql);

  // Binds `values` in placeholder order and runs the statement. A count that differs from the
  // number of placeholders fails before anything is sent.
  absl::Status Execute(const BoundValues& values);

  // Stores the whole result on the client and copies it out. No rows for a statement without a
  // result set.
  absl::StatusOr<std::vector<Row>> FetchAll();

  // Stores the whole result on the client (in the connector's compact form) and hands the rows
  // to `onRow` one at a time, so that only one of them is ever copied out at once. A failure
  // of `onRow` stops the reading, releases the stored result and comes back as it is.
  using RowHandler = absl::FunctionRef<absl::Status(Row&& row)>;
  absl::Status FetchEach(RowHandler onRow);

 private:
  explicit Statement(StatementHandle stmt) : stmt_(std::move(stmt)) {}
  absl::Status Failure() const;

  StatementHandle stmt_;
};

}  // namespace db::mysql
