/*
 * Turns a record into one line of plain text: local time, level word, caller, message, then the
 * fields. Format builds the line in a single string that the append helpers extend in place. The
 * message, field names and field values pass through AppendEscaped, so line breaks inside them
 * cannot split the line.
 */
#include "logging/plainFormatter.h"

#include <ctime>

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

namespace {

// Digits are collected from the right and then emitted in reverse, padded with zeros to the width:
// 7 at width 2 fills buf with '7', '0' and appends "07". The value must not be negative.
void AppendDigits(std::string& out, int value, int width) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 || n < width);
  while (n > 0) out += buf[--n];
}

// Written by hand rather than with a format string: this runs for every line of the file.
void AppendPlainTime(std::string& out, std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  AppendDigits(out, tm.tm_year + 1900, 4);
  out += '-';
  AppendDigits(out, tm.tm_mon + 1, 2);
  out += '-';
  AppendDigits(out, tm.tm_mday, 2);
  out += ' ';
  AppendDigits(out, tm.tm_hour, 2);
  out += ':';
  AppendDigits(out, tm.tm_min, 2);
  out += ':';
  AppendDigits(out, tm.tm_sec, 2);
}

}  // namespace

std::string FormatPlainTime(std::chrono::system_clock::time_point time) {
  std::string out;
  AppendPlainTime(out, time);
  return out;
}

// Copies runs of ordinary bytes in one piece and breaks them only at control characters: for "a",
// a tab and "b" it appends "a", then a backslash and "t", then "b". Bytes from 0x80 up pass
// unchanged, so UTF-8 text survives.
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

// The line is "%s %s %s %s:%d %s\n" of time, level word, file, function, line and message,
// assembled piece by piece to spare a format-string pass and a copy of the message.
std::string PlainFormatter::Format(const Record& record) const {
  // A record without a caller prints "- -:0", which keeps the columns in place.
  static const Caller kUnknownCaller{"-", "-", 0, "", ""};
  const Caller& caller = record.caller ? *record.caller : kUnknownCaller;
  std::string line;
  line.reserve(64 + caller.file.size() + caller.function.size() + record.message.size() +
               32 * record.fields.size());
  AppendPlainTime(line, record.time);
  line += ' ';
  line += PlainLevelWord(record.level);
  line += ' ';
  line += caller.file;
  line += ' ';
  line += caller.function;
  line += ':';
  line += std::to_string(caller.line);
  line += ' ';
  AppendEscaped(line, record.message);
  if (!record.fields.empty()) {
    line += ". ";
    bool first = true;
    for (const Field& field : record.fields) {
      if (!first) line += ", ";
      first = false;
      AppendEscaped(line, field.name);
      line += ": ";
      // Text is appended directly, sparing the copy that ToText would make.
      if (const auto* text = std::get_if<std::string>(&field.value.get())) {
        AppendEscaped(line, *text);
      } else {
        AppendEscaped(line, field.value.ToText());
      }
    }
  }
  line += '\n';
  return line;
}

}  // namespace logging
