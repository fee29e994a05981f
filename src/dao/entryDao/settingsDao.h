// SettingsDao: the connection settings of one database and the opening of its pool.
//
// The address, user, password and database go to the client as separate settings, never glued
// into one connection text, so a password holding "&", "@", ":", "/" or "?" cannot change
// what the address or the options say.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "absl/status/statusor.h"
#include "db/clickhouse/pool.h"
#include "db/mysql/pool.h"

namespace dao {

struct SettingsDao {
  std::string Driver;    // "clickhouse" or "mysql"
  std::string Server;    // the ConnectionString setting
  std::string Database;
  std::string Username;
  std::string Password;  // never logged
  int32_t ReadTimeoutSeconds = 0;  // MySQL only: > 0 replaces the client's read time-out

  // Opens the pool; connects to nothing yet (the caller pings it).
  absl::StatusOr<std::shared_ptr<db::clickhouse::Pool>> ConnectToCH() const;
  absl::StatusOr<std::shared_ptr<db::mysql::Pool>> ConnectToMySQL() const;
};

}  // namespace dao
