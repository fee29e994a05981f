// Owners of the connector's C objects, so that every exit path releases them. Each owner is
// used by one thread at a time, like the object it owns. A statement or result must go away
// before the connection it belongs to.
#pragma once

#include <mysql.h>

#include <memory>

namespace db::mysql {

struct ConnectionCloser {
  void operator()(MYSQL* mysql) const { mysql_close(mysql); }
};
struct StatementCloser {
  void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
struct ResultFreer {
  void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};

using ConnectionHandle = std::unique_ptr<MYSQL, ConnectionCloser>;
using StatementHandle = std::unique_ptr<MYSQL_STMT, StatementCloser>;
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultFreer>;

}  // namespace db::mysql
