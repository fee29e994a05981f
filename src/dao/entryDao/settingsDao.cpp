/*
 * Turns one set of connection fields into an open ClickHouse or MySQL pool; neither method checks
 * Driver, so the caller must pick the matching one.
 */
#include "dao/entryDao/settingsDao.h"

#include <chrono>

namespace dao {

absl::StatusOr<std::shared_ptr<db::clickhouse::Pool>> SettingsDao::ConnectToCH() const {
  db::clickhouse::Settings settings;
  settings.connection_string = Server;
  settings.user = Username;
  settings.password = Password;
  settings.database = Database;
  return db::clickhouse::Pool::Open(settings);
}

absl::StatusOr<std::shared_ptr<db::mysql::Pool>> SettingsDao::ConnectToMySQL() const {
  db::mysql::Settings settings;
  settings.connection_string = Server;
  settings.user = Username;
  settings.password = Password;
  settings.database = Database;
  // Zero or a negative value leaves the client's own default in place; 30 sets thirty seconds.
  if (ReadTimeoutSeconds > 0) settings.read_timeout = std::chrono::seconds(ReadTimeoutSeconds);
  return db::mysql::Pool::Open(settings);
}

}  // namespace dao
