// Reads the server's whole answer to one query: every packet up to EndOfStream or Exception.
// Pure decoding over a wire::Reader; the connection feeds it from its socket.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "absl/functional/function_ref.h"

#include "absl/status/statusor.h"
#include "db/clickhouse/column.h"
#include "db/clickhouse/result.h"
#include "db/clickhouse/wire.h"

namespace db::clickhouse {

// The rows of the result. A server exception becomes its error (serverError.h); an unknown
// packet or a block unlike the first one is a decode error. Totals and extremes are read and
// dropped: the service never asks for them.
absl::StatusOr<Result> ReadResponse(wire::Reader& in, const DecodeContext& context);

// Receives each block that holds rows, in order, as soon as it is decoded. An error it returns
// ends the reading with that error, the rest of the response unread.
using BlockHandler = absl::FunctionRef<absl::Status(const std::shared_ptr<const Block>&)>;

// The same reading without keeping the blocks: each goes to `onBlock` and is dropped once it
// returns, so a result of millions of rows never has to be in memory at once. Returns the
// number of rows handed over. Errors as ReadResponse.
absl::StatusOr<size_t> ReadResponse(wire::Reader& in, const DecodeContext& context, BlockHandler onBlock);

// The decode error for a packet that has no place where it arrived, naming it.
absl::Status UnexpectedPacket(uint64_t type, std::string_view during);

}  // namespace db::clickhouse
