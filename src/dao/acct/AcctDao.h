// Data access over the ClickHouse table radacct. One object is built at start-up and shared,
// read-only, by every call; the pool it holds is thread-safe.
#pragma once

#include <memory>

namespace db::clickhouse {
class Pool;
}

namespace dao {

struct AcctDao {
  std::shared_ptr<db::clickhouse::Pool> DB;
};

}  // namespace dao
