/*
 * Builds one line of key=value pairs from a record and writes it to a stream. FormatText adds the
 * pairs through AppendPair, which sends values through QuoteIfNeeded but writes keys as they are.
 * TextSink::Write formats before it takes the lock, so threads wait for each other only during
 * output and flush.
 */
#include "logging/textFormatter.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"

namespace logging {
namespace {

bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '/' || c == '@' || c == '^' || c == '+';
}

void AppendPair(std::string& line, std::string_view key, std::string_view value) {
  if (!line.empty()) line += ' ';
  line += key;
  line += '=';
  line += QuoteIfNeeded(value);
}

}  // namespace

std::string FormatRfc3339Local(std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::string out = absl::StrFormat("%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                                    tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  // Seconds east of UTC. For -12600 the sign is split off first, then 12600 gives 3 hours and 1800
  // / 60 = 30 minutes: "-03:30".
  long offset = tm.tm_gmtoff;
  if (offset == 0) return out + "Z";
  char sign = offset < 0 ? '-' : '+';
  offset = std::labs(offset);
  return out + absl::StrFormat("%c%02d:%02d", sign, offset / 3600, (offset % 3600) / 60);
}

std::string QuoteIfNeeded(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), IsPlain)) return std::string(text);
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20; they
  // pass through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += absl::StrFormat("\\x%02x", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string FormatText(const Record& record) {
  std::string line;
  AppendPair(line, "time", FormatRfc3339Local(record.time));
  AppendPair(line, "level", LevelName(record.level));
  if (!record.message.empty()) AppendPair(line, "msg", record.message);
  if (record.caller) {
    AppendPair(line, "func", record.caller->qualified);
    AppendPair(line, "file", absl::StrCat(record.caller->path, ":", record.caller->line));
  }
  std::vector<const Field*> sorted;
  sorted.reserve(record.fields.size());
  for (const auto& f : record.fields) sorted.push_back(&f);
  // Stable, so fields with the same name keep the order they have in the record; sorting pointers
  // leaves the record itself untouched.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Field* a, const Field* b) { return a->name < b->name; });
  for (const Field* f : sorted) AppendPair(line, f->name, f->value.ToText());
  line += '\n';
  return line;
}

void TextSink::Write(const Record& record) {
  std::string line = FormatText(record);
  std::lock_guard lock(mu_);
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
}

}  // namespace logging
