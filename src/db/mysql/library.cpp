/*
 * A once flag guards the set-up, so callers arriving meanwhile wait for it and a failure is never
 * retried.
 */
#include "db/mysql/library.h"

#include <mysql.h>

#include <mutex>

namespace db::mysql {

absl::Status InitLibrary() {
  static std::once_flag once;
  static bool failed = false;
  std::call_once(once, [] { failed = mysql_library_init(0, nullptr, nullptr) != 0; });
  if (failed) return absl::InternalError("MySQL client library could not be initialised");
  return absl::OkStatus();
}

}  // namespace db::mysql
