/*
 * Writes metric families and samples by appending to the caller's string, so a whole page grows in
 * one buffer. Escaping applies to help texts and label values only; metric and label names go out
 * as given and must already be valid.
 */
#include "metrics/textFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "absl/strings/str_cat.h"

namespace metrics {
namespace {

// HELP text escapes backslash and line feed; label values also escape the double quote.
void AppendEscaped(std::string& out, std::string_view text, bool quote) {
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '"' && quote) {
      out += "\\\"";
    } else {
      out += c;
    }
  }
}

}  // namespace

void AppendFamilyHeader(std::string& out, std::string_view name, std::string_view help,
                        std::string_view type) {
  out.append("# HELP ").append(name).append(" ");
  AppendEscaped(out, help, false);
  out.append("\n# TYPE ").append(name).append(" ").append(type).append("\n");
}

void AppendSample(std::string& out, std::string_view name, const LabelPairs& labels, double value) {
  out += name;
  if (!labels.empty()) {
    out += '{';
    for (size_t i = 0; i < labels.size(); ++i) {
      out.append(i == 0 ? "" : ",").append(labels[i].first).append("=\"");
      // A value of a"b is written as a\"b; unescaped, the quote would end the label early.
      AppendEscaped(out, labels[i].second, true);
      out += '"';
    }
    out += '}';
  }
  out.append(" ").append(FormatSampleValue(value)).append("\n");
}

std::string FormatSampleValue(double value) {
  // Handled first because to_chars would spell these "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Counters and timestamps read best in full; 2^53 is where doubles stop holding every integer.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
    // Gives 1700000000 where the shortest form could be 1.7e+09. Negative zero becomes 0.
    return absl::StrCat(static_cast<int64_t>(value));
  }
  // The shortest form of a double takes at most 24 characters, so to_chars can't run out of room.
  char buffer[32];
  std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, written.ptr);
}

}  // namespace metrics
