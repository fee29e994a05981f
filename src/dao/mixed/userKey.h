// How a user of the return analytics is named: the pair of user name and user domain, the way
// radacct (username, domain) and radstat (username, userdomain) both carry it. Pure; safe from
// any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dao {

// One user. The two parts stay apart, so a name holding "|" or any other character can never
// be mistaken for another user.
struct Key {
  std::string U;  // user name
  std::string D;  // user domain, character-reversed as both tables store it

  bool operator==(const Key&) const = default;
};

// A user's two parts, viewed where they are kept.
struct KeyView {
  std::string_view U;
  std::string_view D;

  KeyView() = default;
  KeyView(std::string_view u, std::string_view d) : U(u), D(d) {}
  KeyView(const Key& key) : U(key.U), D(key.D) {}  // NOLINT: a Key is viewed wherever a view is asked
  bool operator==(const KeyView&) const = default;
};

// How the two databases' spellings of a user are compared.
enum class KeyForm {
  // Both parts with surrounding white space removed and lowered, by Unicode
  // (text/unicodeText.h): the same user whatever blanks and letter case a registration was
  // stored with, in any script. The ClickHouse side's lower() lowers ASCII letters only, and
  // radacct keeps names in lower case anyway; this lowers the rest.
  kNormalized,
  // Both parts exactly as the databases return them.
  kExact,
};

// The key of a user in the given form.
Key userKey(std::string_view username, std::string_view domain, KeyForm form);

// The normalised key (`userKey` with KeyForm::kNormalized).
Key normalizeKey(std::string_view username, std::string_view domain);

}  // namespace dao
