#include "dao/mixed/userKey.h"

#include <functional>

#include "absl/strings/ascii.h"
#include "boost/container_hash/hash.hpp"

namespace dao {
namespace {

// `s` without surrounding ASCII white space, ASCII letters lowered.
std::string trimmedLower(std::string_view s) {
  while (!s.empty() && absl::ascii_isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && absl::ascii_isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::string out(s);
  absl::AsciiStrToLower(&out);
  return out;
}

}  // namespace

size_t KeyHash::operator()(const Key& key) const {
  size_t seed = std::hash<std::string>()(key.U);
  boost::hash_combine(seed, key.D);
  return seed;
}

Key normalizeKey(std::string_view username, std::string_view domain) {
  return Key{trimmedLower(username), trimmedLower(domain)};
}

Key userKey(std::string_view username, std::string_view domain, KeyForm form) {
  if (form == KeyForm::kNormalized) return normalizeKey(username, domain);
  return Key{std::string(username), std::string(domain)};
}

}  // namespace dao
