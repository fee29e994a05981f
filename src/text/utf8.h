// Well-formed UTF-8, as the service's text handling reads it. Pure, standard library only.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when `s` is empty or its
// first byte does not begin one. Overlong forms, surrogates and code points above U+10FFFF are
// not well formed, so a caller that replaces bad bytes one by one treats each of their bytes
// as bad.
inline size_t Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto at = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  size_t len = 0;
  unsigned char lo = 0x80;  // allowed range of the second byte
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < len || at(1) < lo || at(1) > hi) return 0;
  for (size_t i = 2; i < len; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
  }
  return len;
}

// The code point of a well-formed sequence of `len` bytes (from Utf8SequenceLength).
inline char32_t DecodeUtf8(std::string_view s, size_t len) {
  const auto at = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (len == 1) return at(0);
  char32_t cp = at(0) & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (at(i) & 0x3F);
  return cp;
}

// Whether the whole of `s` is well-formed UTF-8.
inline bool IsWellFormedUtf8(std::string_view s) {
  while (!s.empty()) {
    const size_t len = Utf8SequenceLength(s);
    if (len == 0) return false;
    s.remove_prefix(len);
  }
  return true;
}

}  // namespace text
