// GELF 1.1 messages: the JSON object for a record and its split into UDP chunks.
//
// Pure functions; safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "logging/logging.h"

namespace logging {

// A datagram larger than this is sent in chunks; each chunk, header included, fits in it.
inline constexpr size_t kGelfMaxDatagram = 8192;
inline constexpr size_t kGelfChunkHeader = 12;
inline constexpr size_t kGelfMaxChunks = 128;

// The syslog severity of a level: panic 1, fatal 2, error 3, warning 4, info 6, debug/trace 7.
int SyslogSeverity(Level level);

// The fields every message of this process carries: facility and process id.
Fields GelfExtraFields(std::string_view facility);

// The JSON object for `record`: version, host, short_message (the trimmed message up to its
// first line break), full_message (the trimmed message, only when it has several lines),
// timestamp (seconds with milliseconds), level, _file/_line/_function when the caller is known,
// then `extra` and the record's fields as "_" + name.
//
// GELF wants additional values to be strings or numbers, so booleans, lists and errors are
// sent as their plain text, and non-finite numbers as text. A name is reduced to the characters
// GELF allows (others become "_"); a field that would repeat an earlier key, or would be the
// reserved "_id", is left out. Text that is not valid UTF-8 has each bad byte replaced by
// U+FFFD, because a receiver rejects the whole message otherwise.
std::string GelfJson(const Record& record, std::string_view host, const Fields& extra);

// The datagrams that carry `message`: the message itself when it fits in one datagram,
// otherwise chunks of at most kGelfMaxDatagram bytes, each starting with 0x1e 0x0f, the 8-byte
// `id`, its sequence number and the chunk count. An error when more than kGelfMaxChunks chunks
// would be needed (receivers discard such messages).
absl::StatusOr<std::vector<std::string>> GelfDatagrams(std::string_view message, uint64_t id);

}  // namespace logging
