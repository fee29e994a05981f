#include "text/unicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "text/utf8.h"

namespace text {
namespace {

bool IsWhiteSpace(std::string_view sequence) {
  return u_isUWhiteSpace(static_cast<UChar32>(DecodeUtf8(sequence, sequence.size())));
}

// Length of the well-formed sequence that ends `s`, or 0 when its last byte ends none.
size_t LastSequenceLength(std::string_view s) {
  // Only the first byte of a sequence can begin one, so at most one of these endings is well
  // formed, and it is the one that reading from the front finds.
  for (size_t len = 1; len <= 4 && len <= s.size(); ++len) {
    if (Utf8SequenceLength(s.substr(s.size() - len)) == len) return len;
  }
  return 0;
}

}  // namespace

std::string LowerCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const size_t len = Utf8SequenceLength(s);
    if (len == 0) {
      out.push_back(s.front());
      s.remove_prefix(1);
      continue;
    }
    if (len == 1) {
      // ASCII: the common case, and one that ICU would map the same way.
      const char c = s.front();
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    } else {
      const UChar32 lower = u_tolower(static_cast<UChar32>(DecodeUtf8(s, len)));
      uint8_t bytes[U8_MAX_LENGTH];
      int32_t n = 0;
      U8_APPEND_UNSAFE(bytes, n, lower);
      out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    }
    s.remove_prefix(len);
  }
  return out;
}

std::string_view TrimWhiteSpace(std::string_view s) {
  while (true) {
    const size_t len = Utf8SequenceLength(s);
    if (len == 0 || !IsWhiteSpace(s.substr(0, len))) break;
    s.remove_prefix(len);
  }
  while (true) {
    const size_t len = LastSequenceLength(s);
    if (len == 0 || !IsWhiteSpace(s.substr(s.size() - len))) break;
    s.remove_suffix(len);
  }
  return s;
}

}  // namespace text
