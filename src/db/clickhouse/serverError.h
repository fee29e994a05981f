// Errors that the server reported, as status values. The message is the server's own text,
// unchanged, because callers pass it on to their own callers; the server's error code rides
// along as a payload for code that needs to tell errors apart.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "absl/status/status.h"
#include "db/clickhouse/packets.h"

namespace db::clickhouse {

// The outermost record's message, then each nested one on its own line.
absl::Status ServerError(const std::vector<ServerException>& chain);

// The server's error code (of the outermost record) when `status` came from the server.
std::optional<int32_t> ServerErrorCode(const absl::Status& status);

}  // namespace db::clickhouse
