#include "db/clickhouse/block.h"

#include "base/statusMacros.h"
#include "text/strings.h"

namespace db::clickhouse {
namespace {

constexpr uint64_t kBlockInfoEnd = 0;
constexpr uint64_t kBlockInfoIsOverflows = 1;
constexpr uint64_t kBlockInfoBucketNum = 2;

// Block info is a list of numbered fields; a number we do not know cannot be skipped because
// its width is unknown.
absl::Status ReadBlockInfo(wire::Reader& in) {
  while (true) {
    ASSIGN_OR_RETURN(uint64_t field, in.VarUInt("block info: field number"));
    switch (field) {
      case kBlockInfoEnd:
        return absl::OkStatus();
      case kBlockInfoIsOverflows:
        RETURN_IF_ERROR(in.Byte("block info: is overflows").status());
        break;
      case kBlockInfoBucketNum:
        RETURN_IF_ERROR(in.Fixed<int32_t>("block info: bucket number").status());
        break;
      default:
        return absl::DataLossError(text::Cat("block info: unknown field ", field));
    }
  }
}

}  // namespace

absl::StatusOr<Block> ReadBlock(wire::Reader& in, const DecodeContext& context) {
  RETURN_IF_ERROR(in.String("block: table name").status());
  RETURN_IF_ERROR(ReadBlockInfo(in));
  Block block;
  ASSIGN_OR_RETURN(uint64_t columns, in.VarUInt("block: column count"));
  ASSIGN_OR_RETURN(block.rows, in.VarUInt("block: row count"));
  // Rows live in columns; without one, a row count is backed by no bytes and cannot be trusted.
  if (columns == 0 && block.rows != 0) return absl::DataLossError("block: rows without columns");
  for (uint64_t i = 0; i < columns; ++i) {
    ASSIGN_OR_RETURN(std::string name, in.String("block: column name"));
    ASSIGN_OR_RETURN(std::string type_name, in.String("block: column type"));
    ASSIGN_OR_RETURN(ColumnType type, ParseColumnType(type_name));
    absl::StatusOr<std::unique_ptr<Column>> column = ReadColumn(type, block.rows, in, context);
    if (!column.ok()) {
      return absl::Status(column.status().code(),
                          text::Cat("column ", name, " (", type_name, "): ", column.status().message()));
    }
    block.names.push_back(std::move(name));
    block.types.push_back(std::move(type_name));
    block.columns.push_back(std::move(*column));
  }
  return block;
}

}  // namespace db::clickhouse
