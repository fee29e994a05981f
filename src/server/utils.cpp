#include "server/utils.h"

#include <ctime>
#include <optional>

#include "logging/logging.h"
#include "server/constants.h"
#include "text/utf8.h"

namespace server {
namespace {

// Decodes one code point at `i`, advancing it. A byte that does not begin a well-formed
// sequence decodes as -1, which folds to nothing and so never matches.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  size_t len = text::Utf8SequenceLength(s.substr(i));
  if (len == 0) {
    ++i;
    return -1;
  }
  int32_t cp = static_cast<int32_t>(text::DecodeUtf8(s.substr(i), len));
  i += len;
  return cp;
}

// Simple case folding, as far as it can make a text equal to an ASCII word: ASCII letters
// fold to lower case, and the two non-ASCII letters whose fold orbit holds an ASCII letter
// (U+017F LONG S with s, U+212A KELVIN SIGN with k) fold to it.
int32_t Fold(int32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + ('a' - 'A');
  if (cp == 0x017F) return 's';
  if (cp == 0x212A) return 'k';
  return cp;
}

bool EqualFoldAscii(std::string_view text, std::string_view lowerWord) {
  size_t i = 0;
  size_t w = 0;
  while (i < text.size()) {
    if (w == lowerWord.size()) return false;
    if (Fold(NextCodePoint(text, i)) != lowerWord[w]) return false;
    ++w;
  }
  return w == lowerWord.size();
}

}  // namespace

ParamsMap getParamsAsMap(const google::protobuf::RepeatedPtrField<Parameter>& params) {
  ParamsMap map;
  for (const Parameter& p : params) map[p.name()] = p.value();
  return map;
}

std::string ParamOf(const ParamsMap& params, std::string_view name) {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

SsidType getSsidType(std::string_view clientType) {
  if (EqualFoldAscii(clientType, "equipment")) return 2;
  if (EqualFoldAscii(clientType, "enterprise")) return 1;
  return 0;
}

SsidType getSsidTypeByUserCategory(std::string_view userCategory) {
  if (EqualFoldAscii(userCategory, "enterprise")) return 1;
  if (EqualFoldAscii(userCategory, "equipment")) return 2;
  return 0;
}

void checkEmptyDateAt(int64_t& starttime, int64_t& endtime, int64_t now) {
  if (starttime != 0 && endtime != 0) return;
  endtime = now;
  std::time_t t = static_cast<std::time_t>(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_mon -= 1;  // mktime normalises a missing day into the following month
  tm.tm_isdst = -1;
  starttime = static_cast<int64_t>(std::mktime(&tm));
}

void checkEmptyDate(int64_t& starttime, int64_t& endtime) {
  checkEmptyDateAt(starttime, endtime, static_cast<int64_t>(std::time(nullptr)));
}

absl::Status daoFailure(const absl::Status& error, std::source_location where) {
  logging::Log(logging::Level::kError, kProblemsWithDao, {{"err", error}}, where);
  // Whatever code the database client gave it, a failure reaches the caller as UNKNOWN with its
  // text: only a request refused before any query carries a code of its own.
  return absl::UnknownError(error.message());
}

absl::Status unsupportedAction(std::source_location where) {
  logging::Log(logging::Level::kError, kUnsupportedActionLog, {}, where);
  return absl::UnknownError(kUnsupportedAction);
}

}  // namespace server
