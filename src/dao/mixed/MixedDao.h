// Data access that joins ClickHouse sessions with MySQL registrations in memory. One object is
// built at start-up and shared, read-only, by every call; both pools are thread-safe.
#pragma once

#include <memory>

namespace db::clickhouse {
class Pool;
}
namespace db::mysql {
class Pool;
}

namespace dao {

struct MixedDao {
  std::shared_ptr<db::mysql::Pool> MysqlDB;
  std::shared_ptr<db::clickhouse::Pool> ChDB;
};

}  // namespace dao
