/*
 * Renders a log record as GELF JSON and splits the text into datagrams when it is too long for
 * one. GelfJson writes the fixed keys first, then the extra fields, then the record's own, through
 * a JsonObject that drops repeated keys, so this order decides which value wins. GelfDatagrams
 * works on the finished bytes and knows nothing of JSON.
 */
#include "logging/gelfMessage.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "absl/strings/ascii.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"
#include "logging/jsonString.h"

namespace logging {
namespace {

std::string_view TrimWhitespace(std::string_view s) {
  auto blank = [](char c) { return absl::ascii_isspace(static_cast<unsigned char>(c)); };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

void AppendDouble(std::string& out, double d) {
  // JSON has no number for infinity or NaN, so these go out as strings.
  if (!std::isfinite(d)) {
    AppendJsonString(out, absl::StrCat(d));
    return;
  }
  // The shortest round-trip form of a double takes at most 24 characters, so 32 are enough and ec
  // needs no check.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, end);
}

// The three numeric types stay JSON numbers; whatever else the variant holds becomes a quoted
// string.
void AppendJsonValue(std::string& out, const Value& value) {
  const Value::Variant& v = value.get();
  if (const auto* n = std::get_if<int64_t>(&v)) {
    out += absl::StrCat(*n);
  } else if (const auto* u = std::get_if<uint64_t>(&v)) {
    out += absl::StrCat(*u);
  } else if (const auto* d = std::get_if<double>(&v)) {
    AppendDouble(out, *d);
  } else {
    AppendJsonString(out, value.ToText());
  }
}

// "user name" becomes "_user_name". Different names can end up as the same key, and JsonObject
// then keeps the first.
std::string GelfKey(std::string_view name) {
  std::string key = "_";
  for (char c : name) {
    bool allowed = absl::ascii_isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
                   c == '-';
    key += allowed ? c : '_';
  }
  return key;
}

class JsonObject {
 public:
  JsonObject() { out_ += '{'; }

  // Keeps the first value of a key: the fixed keys come first and cannot be overridden.
  void Add(std::string_view key, auto&& append_value) {
    // GELF reserves "_id", so a field named "id" is dropped here instead of being sent.
    if (key == "_id" || std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return;
    keys_.emplace_back(key);
    if (out_.size() > 1) out_ += ',';
    AppendJsonString(out_, key);
    out_ += ':';
    append_value(out_);
  }
  void AddText(std::string_view key, std::string_view text) {
    Add(key, [&](std::string& out) { AppendJsonString(out, text); });
  }
  void AddRaw(std::string_view key, std::string_view raw) {
    Add(key, [&](std::string& out) { out += raw; });
  }

  std::string Finish() && {
    out_ += '}';
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<std::string> keys_;
};

}  // namespace

int SyslogSeverity(Level level) {
  switch (level) {
    case Level::kPanic: return 1;
    case Level::kFatal: return 2;
    case Level::kError: return 3;
    case Level::kWarning: return 4;
    case Level::kInfo: return 6;
    case Level::kDebug:
    case Level::kTrace: return 7;
  }
  return 7;
}

Fields GelfExtraFields(std::string_view facility) {
  return {{"facility", facility}, {"process_id", static_cast<int64_t>(::getpid())}};
}

std::string GelfJson(const Record& record, std::string_view host, const Fields& extra) {
  std::string_view full = TrimWhitespace(record.message);
  // "disk full\nretrying" gives the short_message "disk full" and the whole text as full_message.
  // For a one-line message find returns npos, so substr takes everything, and no full_message is
  // added.
  std::string_view short_message = TrimWhitespace(full.substr(0, full.find('\n')));
  // Receivers reject a message whose short_message is empty.
  if (short_message.empty()) short_message = "-";

  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(record.time.time_since_epoch())
                .count();

  JsonObject json;
  json.AddText("version", "1.1");
  json.AddText("host", host);
  json.AddText("short_message", short_message);
  if (full.find('\n') != std::string_view::npos) json.AddText("full_message", full);
  // Seconds with a three-digit fraction: 1700000000042 ms becomes 1700000000.042, which without
  // the zero padding would read .42.
  json.AddRaw("timestamp", absl::StrFormat("%d.%03d", ms / 1000, ms % 1000));
  json.AddRaw("level", absl::StrCat(SyslogSeverity(record.level)));
  if (record.caller) {
    json.AddText("_file", record.caller->path);
    json.AddRaw("_line", absl::StrCat(record.caller->line));
    json.AddText("_function", record.caller->qualified);
  }
  for (const Fields* fields : {&extra, &record.fields}) {
    for (const Field& field : *fields) {
      json.Add(GelfKey(field.name), [&](std::string& out) { AppendJsonValue(out, field.value); });
    }
  }
  return std::move(json).Finish();
}

absl::StatusOr<std::vector<std::string>> GelfDatagrams(std::string_view message, uint64_t id) {
  if (message.size() <= kGelfMaxDatagram) return std::vector<std::string>{std::string(message)};
  constexpr size_t kPayload = kGelfMaxDatagram - kGelfChunkHeader;
  // Rounded up, so 2 * kPayload + 1 bytes need 3 chunks.
  size_t count = (message.size() + kPayload - 1) / kPayload;
  if (count > kGelfMaxChunks) {
    return absl::ResourceExhaustedError(
        absl::StrFormat("GELF message of %d bytes needs %d chunks, more than %d", message.size(),
                        count, kGelfMaxChunks));
  }
  std::vector<std::string> chunks;
  chunks.reserve(count);
  for (size_t seq = 0; seq < count; ++seq) {
    std::string chunk;
    chunk.reserve(kGelfMaxDatagram);
    chunk += '\x1e';
    chunk += '\x0f';
    // The id goes out highest byte first and is the same in each chunk, which lets the receiver
    // put them together. With the two bytes before it and the two after, the header takes 12
    // bytes, which kGelfChunkHeader has to cover.
    for (int shift = 56; shift >= 0; shift -= 8) chunk += static_cast<char>((id >> shift) & 0xff);
    chunk += static_cast<char>(seq);
    chunk += static_cast<char>(count);
    chunk.append(message.substr(seq * kPayload, kPayload));
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

}  // namespace logging
