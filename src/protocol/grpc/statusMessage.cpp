/*
 * Measures a message by what its bytes cost once percent-encoded, and shortens one over the limit
 * by adding whole characters until the next would no longer leave room for the mark.
 */
#include "protocol/grpc/statusMessage.h"

#include <algorithm>
#include <string_view>

#include "text/utf8.h"

namespace protocol::grpc {
namespace {

size_t SentSize(std::string_view bytes) {
  size_t size = 0;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    size += (c >= 0x20 && c <= 0x7E && c != '%') ? 1 : 3;
  }
  return size;
}

}  // namespace

std::string FitStatusMessage(std::string message) {
  if (SentSize(message) <= kMaxStatusMessage) return message;
  const size_t room = kMaxStatusMessage - SentSize(kCutMark);
  size_t kept = 0;  // bytes of `message` kept, always at a character boundary
  size_t sent = 0;
  while (kept < message.size()) {
    const std::string_view rest = std::string_view(message).substr(kept);
    const size_t len = std::max<size_t>(text::Utf8SequenceLength(rest), 1);  // a bad byte alone
    const size_t cost = SentSize(rest.substr(0, len));
    // The mark costs 10, so room is 4086: 1362 percent signs at 3 each fill it exactly, and the
    // next one ends the loop.
    if (sent + cost > room) break;
    sent += cost;
    kept += len;
  }
  message.resize(kept);
  message += kCutMark;
  return message;
}

}  // namespace protocol::grpc
