#include "dao/mixed/userKey.h"

#include "text/unicodeText.h"

namespace dao {
namespace {

// `s` without surrounding Unicode white space, lowered by Unicode.
std::string trimmedLower(std::string_view s) { return text::LowerCase(text::TrimWhiteSpace(s)); }

}  // namespace

Key normalizeKey(std::string_view username, std::string_view domain) {
  return Key{trimmedLower(username), trimmedLower(domain)};
}

Key userKey(std::string_view username, std::string_view domain, KeyForm form) {
  if (form == KeyForm::kNormalized) return normalizeKey(username, domain);
  return Key{std::string(username), std::string(domain)};
}

}  // namespace dao
