// Column type names as the server sends them ("Nullable(UInt64)", "DateTime('Europe/Moscow')"),
// parsed into a small tree. Decoding goes by this tree, never by column position, because
// servers of different versions send different types for the same expression.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "absl/status/statusor.h"

namespace db::clickhouse {

struct ColumnType {
  enum class Kind {
    kUInt8, kUInt16, kUInt32, kUInt64,
    kInt8, kInt16, kInt32, kInt64,
    kFloat32, kFloat64,
    kString, kFixedString,
    kDate, kDateTime,
    kNothing,
    kNullable, kLowCardinality, kArray,
  };
  Kind kind = Kind::kNothing;
  size_t fixed_size = 0;   // FixedString(N)
  std::string zone;        // DateTime('zone'); empty means the server's zone
  std::shared_ptr<const ColumnType> inner;  // Nullable, LowCardinality, Array
};

// Fails with a message naming the type when it is unknown or malformed.
absl::StatusOr<ColumnType> ParseColumnType(std::string_view name);

}  // namespace db::clickhouse
