#include "db/clickhouse/response.h"

#include <memory>
#include <string>
#include <vector>

#include "db/clickhouse/block.h"
#include "db/clickhouse/packets.h"
#include "db/clickhouse/serverError.h"
#include "db/clickhouse/statusMacros.h"
#include "db/clickhouse/text.h"

namespace db::clickhouse {

namespace {

std::string_view ServerPacketName(uint64_t type) {
  switch (static_cast<ServerPacket>(type)) {
    case ServerPacket::kHello: return "Hello";
    case ServerPacket::kData: return "Data";
    case ServerPacket::kException: return "Exception";
    case ServerPacket::kProgress: return "Progress";
    case ServerPacket::kPong: return "Pong";
    case ServerPacket::kEndOfStream: return "EndOfStream";
    case ServerPacket::kProfileInfo: return "ProfileInfo";
    case ServerPacket::kTotals: return "Totals";
    case ServerPacket::kExtremes: return "Extremes";
  }
  return "unknown";
}

}  // namespace

absl::Status UnexpectedPacket(uint64_t type, std::string_view during) {
  return absl::DataLossError(
      text::Cat("unexpected server packet ", type, " (", ServerPacketName(type), ") ", during));
}

namespace {

// Reads one response to its end, handing every Data block (the header included) to `onData`.
absl::Status ReadPackets(wire::Reader& in, const DecodeContext& context,
                         absl::FunctionRef<absl::Status(Block&&)> onData) {
  bool have_header = false;
  std::vector<std::string> names;
  std::vector<std::string> types;
  while (true) {
    CH_ASSIGN_OR_RETURN(uint64_t type, in.VarUInt("packet type"));
    switch (static_cast<ServerPacket>(type)) {
      case ServerPacket::kData: {
        CH_ASSIGN_OR_RETURN(Block block, ReadBlock(in, context));
        if (!have_header) {
          // The first block names the columns, even when no row follows.
          have_header = true;
          names = block.names;
          types = block.types;
        } else if (block.rows > 0 && (block.names != names || block.types != types)) {
          return absl::DataLossError("result block with columns unlike the first block");
        }
        CH_RETURN_IF_ERROR(onData(std::move(block)));
        break;
      }
      case ServerPacket::kTotals:
      case ServerPacket::kExtremes:
        // Not part of the rows; read only to stay in step.
        CH_RETURN_IF_ERROR(ReadBlock(in, context).status());
        break;
      case ServerPacket::kProgress:
        CH_RETURN_IF_ERROR(SkipProgress(in));
        break;
      case ServerPacket::kProfileInfo:
        CH_RETURN_IF_ERROR(SkipProfileInfo(in));
        break;
      case ServerPacket::kException: {
        CH_ASSIGN_OR_RETURN(std::vector<ServerException> chain, DecodeException(in));
        return ServerError(chain);
      }
      case ServerPacket::kEndOfStream:
        return absl::OkStatus();
      default:
        return UnexpectedPacket(type, "in a query response");
    }
  }
}

}  // namespace

absl::StatusOr<Result> ReadResponse(wire::Reader& in, const DecodeContext& context) {
  bool have_header = false;
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<std::shared_ptr<const Block>> blocks;
  const absl::Status read = ReadPackets(in, context, [&](Block&& block) {
    if (!have_header) {
      have_header = true;
      names = block.names;
      types = block.types;
    }
    if (block.rows > 0) blocks.push_back(std::make_shared<const Block>(std::move(block)));
    return absl::OkStatus();
  });
  if (!read.ok()) return read;
  return Result(std::move(names), std::move(types), std::move(blocks));
}

absl::StatusOr<size_t> ReadResponse(wire::Reader& in, const DecodeContext& context, BlockHandler onBlock) {
  size_t rows = 0;
  const absl::Status read = ReadPackets(in, context, [&](Block&& block) {
    if (block.rows == 0) return absl::OkStatus();
    rows += block.rows;
    return onBlock(std::make_shared<const Block>(std::move(block)));
  });
  if (!read.ok()) return read;
  return rows;
}

}  // namespace db::clickhouse
