// A block of a result: named, typed columns of equal length, decoded from the body of a Data,
// Totals or Extremes packet. Immutable once decoded; safe to read from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "db/clickhouse/column.h"
#include "db/clickhouse/wire.h"

namespace db::clickhouse {

struct Block {
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<std::unique_ptr<Column>> columns;
  uint64_t rows = 0;
};

// Reads what follows the packet type: table name, block info, column and row counts, columns.
absl::StatusOr<Block> ReadBlock(wire::Reader& in, const DecodeContext& context);

}  // namespace db::clickhouse
