// The text of an error status, sized for the trailers it travels in. Pure; safe from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace protocol::grpc {

// How much of a status message goes into the trailers, counted as gRPC sends it: a printable
// ASCII byte other than "%" as one byte, every other byte percent-encoded as three. A caller's
// gRPC refuses trailers over its metadata limit (8 KiB by default) and then reports its own
// RESOURCE_EXHAUSTED instead of the daemon's status, so a long message, such as a database
// error that quotes a long request text, has to be cut well below that.
inline constexpr size_t kMaxStatusMessage = 4096;

// `message` when it fits in kMaxStatusMessage; otherwise its start, cut at a character
// boundary, followed by kCutMark, within the same size.
std::string FitStatusMessage(std::string message);
inline constexpr char kCutMark[] = " [... cut]";

}  // namespace protocol::grpc
