// Data access over the MySQL table radstat. One object is built at start-up and shared,
// read-only, by every call; the pool it holds is thread-safe.
#pragma once

#include <memory>

namespace db::mysql {
class Pool;
}

namespace dao {

struct StatDao {
  std::shared_ptr<db::mysql::Pool> DB;
};

}  // namespace dao
