/*
 * Walks the text once, escaping what JSON forbids in raw form and copying each valid UTF-8
 * sequence whole.
 */
#include "logging/jsonString.h"

#include "absl/strings/str_format.h"
#include "text/utf8.h"

namespace logging {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    unsigned char c = static_cast<unsigned char>(text[0]);
    size_t len = 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += absl::StrFormat("\\u%04x", c);
        } else if ((len = text::Utf8SequenceLength(text)) == 0) {
          out += "\\ufffd";
          // A length of zero marks a bad sequence; without this reset the loop would remove
          // nothing and never end.
          len = 1;
        } else {
          out.append(text.substr(0, len));
        }
    }
    text.remove_prefix(len);
  }
  out += '"';
}

}  // namespace logging
