/*
 * Turns the packets that answer one query into a Result or into a series of handler calls. Both
 * forms of ReadResponse run the same loop, ReadPackets, and differ in the handler they give it:
 * one collects the blocks, the other counts their rows and passes them on. The loop reads a packet
 * type and then that packet's whole body, since nothing else marks where the next packet starts.
 * EndOfStream is the one successful way out; after a decode or handler error the reader may stand
 * anywhere in the response.
 */
#include "db/clickhouse/response.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/statusMacros.h"
#include "db/clickhouse/block.h"
#include "db/clickhouse/packets.h"
#include "db/clickhouse/serverError.h"
#include "text/strings.h"

namespace db::clickhouse {

namespace {

// `type` may be any number from the wire. The enum has a fixed underlying type, so the cast is
// defined for all of them, and a number without an enumerator falls through to "unknown".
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

// Type 4 in a query response reads "unexpected server packet 4 (Pong) in a query response".
absl::Status UnexpectedPacket(uint64_t type, std::string_view during) {
  return absl::DataLossError(
      text::Cat("unexpected server packet ", type, " (", ServerPacketName(type), ") ", during));
}

namespace {

// The column names and types of a result, from its first block.
struct Header {
  // Parallel lists: column i has names[i] and types[i].
  std::vector<std::string> names;
  std::vector<std::string> types;
};

// Reads one response to its end, handing every block that holds rows to `onBlock`, and returns
// the header.
absl::StatusOr<Header> ReadPackets(wire::Reader& in, const DecodeContext& context, BlockHandler onBlock) {
  std::optional<Header> header;
  while (true) {
    ASSIGN_OR_RETURN(uint64_t type, in.VarUInt("packet type"));
    switch (static_cast<ServerPacket>(type)) {
      case ServerPacket::kData: {
        ASSIGN_OR_RETURN(Block block, ReadBlock(in, context));
        // The names and types are copied, not moved, because the block itself may still be handed
        // on below.
        if (!header.has_value()) {
          // The first block names the columns, even when no row follows.
          header = Header{block.names, block.types};
        } else if (block.rows > 0 && (block.names != header->names || block.types != header->types)) {
          // Names and types are compared in order, so the same columns rearranged also fail.
          // Blocks without rows are not compared, as they are never handed on.
          return absl::DataLossError("result block with columns unlike the first block");
        }
        if (block.rows > 0) RETURN_IF_ERROR(onBlock(std::make_shared<const Block>(std::move(block))));
        break;
      }
      case ServerPacket::kTotals:
      case ServerPacket::kExtremes:
        // Not part of the rows; read only to stay in step.
        RETURN_IF_ERROR(ReadBlock(in, context).status());
        break;
      case ServerPacket::kProgress:
        RETURN_IF_ERROR(SkipProgress(in));
        break;
      case ServerPacket::kProfileInfo:
        RETURN_IF_ERROR(SkipProfileInfo(in));
        break;
      case ServerPacket::kException: {
        // An exception can follow blocks already handed over. The collecting ReadResponse drops
        // them; a streaming caller has already seen them and must treat them as part of a failed
        // result.
        ASSIGN_OR_RETURN(std::vector<ServerException> chain, DecodeException(in));
        return ServerError(chain);
      }
      case ServerPacket::kEndOfStream:
        // A response without any Data block is no error: it gives a header with no columns.
        return header.value_or(Header{});
      default:
        return UnexpectedPacket(type, "in a query response");
    }
  }
}

}  // namespace

absl::StatusOr<Result> ReadResponse(wire::Reader& in, const DecodeContext& context) {
  std::vector<std::shared_ptr<const Block>> blocks;
  absl::StatusOr<Header> header = ReadPackets(in, context, [&](const std::shared_ptr<const Block>& block) {
    blocks.push_back(block);
    return absl::OkStatus();
  });
  if (!header.ok()) return header.status();
  return Result(std::move(header->names), std::move(header->types), std::move(blocks));
}

absl::StatusOr<size_t> ReadResponse(wire::Reader& in, const DecodeContext& context, BlockHandler onBlock) {
  size_t rows = 0;
  absl::StatusOr<Header> header = ReadPackets(in, context, [&](const std::shared_ptr<const Block>& block) {
    // Counted before the handler runs, but an error discards the count, so a number is returned
    // only for a response read to its end.
    rows += block->rows;
    return onBlock(block);
  });
  if (!header.ok()) return header.status();
  return rows;
}

}  // namespace db::clickhouse
