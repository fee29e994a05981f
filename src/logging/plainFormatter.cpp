#include "logging/plainFormatter.h"

#include <ctime>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"

namespace logging {

std::string_view PlainLevelWord(Level level) {
  switch (level) {
    case Level::kPanic: return "PANIC";
    case Level::kFatal: return "FATAL";
    case Level::kError: return "ERROR";
    case Level::kWarning: return "WARNING";
    case Level::kInfo: return "INFO";
    case Level::kDebug: return "DEBUG";
    case Level::kTrace: return "TRACE";
  }
  return "UNKNOWN";
}

std::string FormatPlainTime(std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  return absl::StrFormat("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                         tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void AppendEscaped(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7f) continue;
    out.append(text.substr(start, i - start));
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += absl::StrFormat("\\x%02x", c);
    }
    start = i + 1;
  }
  out.append(text.substr(start));
}

std::string PlainFormatter::Format(const Record& record) const {
  std::string message;
  message.reserve(record.message.size() + 32 * record.fields.size());
  AppendEscaped(message, record.message);
  if (!record.fields.empty()) {
    message += ". ";
    bool first = true;
    for (const Field& field : record.fields) {
      if (!first) message += ", ";
      first = false;
      AppendEscaped(message, field.name);
      message += ": ";
      AppendEscaped(message, field.value.ToText());
    }
  }
  static const Caller kUnknownCaller{"-", "-", 0, "", ""};
  const Caller& caller = record.caller ? *record.caller : kUnknownCaller;
  return absl::StrFormat("%s %s %s %s:%d %s\n", FormatPlainTime(record.time),
                         PlainLevelWord(record.level), caller.file, caller.function, caller.line,
                         message);
}

}  // namespace logging
