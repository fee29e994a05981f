/*
 * Turns time text into Unix seconds by trying two readings in turn. A text that is wholly a signed
 * decimal integer is taken as seconds; anything else goes through the ISO path, which first splits
 * the layout into fields, then checks their ranges, and last lets the C library do the calendar
 * arithmetic. No state is kept between calls, but texts without a zone depend on the process's
 * time zone.
 */
#include "cli/timeText.h"

#include <charconv>
#include <ctime>
#include <optional>
#include <string>

#include "absl/strings/str_cat.h"

namespace zarvel::cli {
namespace {

// Exactly `width` ASCII digits at `pos`; nullopt otherwise. Fixed widths keep "2024-5-1" and
// "10:7" out, which would otherwise read as something the operator did not mean.
std::optional<int> Digits(std::string_view text, size_t pos, size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Succeeds only if the number uses up the whole text: for "2024-05-01" parsing stops at the first
// dash, so the result is nullopt and the ISO reading gets its turn. Values beyond 64 bits are
// refused as well.
std::optional<int64_t> UnixSeconds(std::string_view text) {
  // std::from_chars reads a minus sign but not a plus sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this check "+-5" would pass as -5, since from_chars accepts the minus left after the
    // plus is removed.
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::optional<int> offsetSeconds;  // nullopt: local time
};

// Parses the layout only; calendar validity is checked by the caller.
std::optional<Fields> IsoFields(std::string_view t) {
  Fields f;
  auto year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
  // The digit checks come first: a day found at position 8 proves at least ten characters, so t[4]
  // and t[7] are in range.
  if (!year || !month || !day || t[4] != '-' || t[7] != '-') return std::nullopt;
  f.year = *year, f.month = *month, f.day = *day;
  size_t pos = 10;
  if (pos < t.size() && (t[pos] == 'T' || t[pos] == ' ')) {
    auto hour = Digits(t, pos + 1, 2), minute = Digits(t, pos + 4, 2);
    // Minutes found at pos + 4 likewise prove that t[pos + 3] exists.
    if (!hour || !minute || t[pos + 3] != ':') return std::nullopt;
    f.hour = *hour, f.minute = *minute;
    pos += 6;
    if (pos < t.size() && t[pos] == ':') {
      auto second = Digits(t, pos + 1, 2);
      if (!second) return std::nullopt;
      f.second = *second;
      pos += 3;
    }
    if (pos < t.size() && t[pos] == 'Z') {
      f.offsetSeconds = 0;
      pos += 1;
    } else if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) {
      int sign = t[pos] == '-' ? -1 : 1;
      auto hours = Digits(t, pos + 1, 2);
      if (!hours) return std::nullopt;
      pos += 3;
      int minutes = 0;
      if (pos < t.size() && t[pos] == ':') ++pos;
      if (pos < t.size()) {
        auto m = Digits(t, pos, 2);
        if (!m) return std::nullopt;
        minutes = *m;
        pos += 2;
      }
      if (*hours > 23 || minutes > 59) return std::nullopt;
      // The sign covers hours and minutes together: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
      f.offsetSeconds = sign * (*hours * 3600 + minutes * 60);
    }
  }
  // Leftover text, such as a blank after the zone, makes the whole time invalid.
  if (pos != t.size()) return std::nullopt;
  return f;
}

absl::StatusOr<int64_t> IsoSeconds(std::string_view text) {
  std::optional<Fields> f = IsoFields(text);
  auto bad = [&](std::string_view why) {
    return absl::InvalidArgumentError(
        absl::StrCat("time \"", std::string(text), "\": ", std::string(why)));
  };
  if (!f) {
    return bad("expected Unix seconds or ISO 8601 (2024-05-01, 2024-05-01T10:00:00, "
               "2024-05-01T10:00:00Z, 2024-05-01T10:00:00+03:00)");
  }
  if (f->month < 1 || f->month > 12 || f->day < 1 || f->day > 31 || f->hour > 23 ||
      f->minute > 59 || f->second > 59) {
    return bad("a field is out of range");
  }
  std::tm tm{};
  tm.tm_year = f->year - 1900;
  tm.tm_mon = f->month - 1;
  tm.tm_mday = f->day;
  tm.tm_hour = f->hour;
  tm.tm_min = f->minute;
  tm.tm_sec = f->second;
  // A negative value lets mktime decide whether daylight saving time applies at that local time.
  tm.tm_isdst = -1;
  std::tm asGiven = tm;
  // Local time is UTC plus the offset, so the offset is subtracted: 10:00:00+03:00 becomes
  // 07:00:00 UTC. Both functions normalize `tm` in place, which is why the copy above is taken
  // first.
  int64_t seconds = f->offsetSeconds ? static_cast<int64_t>(timegm(&tm)) - *f->offsetSeconds
                                     : static_cast<int64_t>(mktime(&tm));
  // timegm and mktime roll 2024-02-30 over into March; a changed day means no such date.
  if (tm.tm_mday != asGiven.tm_mday || tm.tm_mon != asGiven.tm_mon) {
    return bad("no such date");
  }
  return seconds;
}

}  // namespace

absl::StatusOr<int64_t> ParseTimeText(std::string_view text) {
  if (text.empty()) return absl::InvalidArgumentError("time: empty text");
  if (std::optional<int64_t> seconds = UnixSeconds(text)) return *seconds;
  return IsoSeconds(text);
}

}  // namespace zarvel::cli
