/*
 * Decides from a server's version text whether it is recent enough for JSON_TABLE and window
 * functions. The text is first searched for the MariaDB name, then stripped of a compatibility
 * prefix, then read as three numbers and compared with the minimum for that product. Text that
 * cannot be read counts as not supported.
 */
#include "db/mysql/serverVersion.h"

#include <array>
#include <optional>

namespace db::mysql {
namespace {

using Version = std::array<int, 3>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading digits of `s`, consumed; more than nine make no version part.
std::optional<int> ReadNumber(std::string_view& s) {
  size_t n = 0;
  int value = 0;
  for (; n < s.size() && IsDigit(s[n]); ++n) {
    // Nine digits reach at most 999999999, which fits an int, so the multiplication above cannot
    // overflow.
    if (n == 9) return std::nullopt;
    value = value * 10 + (s[n] - '0');
  }
  if (n == 0) return std::nullopt;
  s.remove_prefix(n);
  return value;
}

bool NamesMariaDb(std::string_view s) {
  constexpr std::string_view kName = "mariadb";
  // Setting bit 0x20 lower-cases ASCII letters, so "MariaDB" and "MARIADB" both match. Adding to
  // `i`, not subtracting from the size, keeps a text shorter than the name from wrapping around.
  for (size_t i = 0; i + kName.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < kName.size() && (s[i + k] | 0x20) == kName[k]) ++k;
    if (k == kName.size()) return true;
  }
  return false;
}

// "major.minor.patch" at the start of `s`; what follows the patch number is not read.
std::optional<Version> ReadVersion(std::string_view s) {
  Version v{};
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) {
      if (s.empty() || s.front() != '.') return std::nullopt;
      s.remove_prefix(1);
    }
    std::optional<int> part = ReadNumber(s);
    if (!part) return std::nullopt;
    v[i] = *part;
  }
  return v;
}

}  // namespace

bool SupportsJsonTable(std::string_view serverVersion) {
  const bool mariaDb = NamesMariaDb(serverVersion);
  constexpr std::string_view kReplicationPrefix = "5.5.5-";
  // "5.5.5-10.11.6-MariaDB" becomes "10.11.6-MariaDB". Without a digit after the prefix, 5.5.5 is
  // kept as the version itself.
  if (mariaDb && serverVersion.starts_with(kReplicationPrefix) &&
      serverVersion.size() > kReplicationPrefix.size() && IsDigit(serverVersion[kReplicationPrefix.size()])) {
    serverVersion.remove_prefix(kReplicationPrefix.size());
  }
  const std::optional<Version> version = ReadVersion(serverVersion);
  if (!version) return false;
  // Arrays compare part by part from the left, as numbers: 10.11.2 passes 10.6.0 because 11 > 6,
  // and 8.0.3 fails 8.0.4 on the last part.
  return *version >= (mariaDb ? Version{10, 6, 0} : Version{8, 0, 4});
}

}  // namespace db::mysql
