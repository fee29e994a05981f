// The user key of the return analytics beyond ASCII: both databases' spellings of one user, in
// any script and with any Unicode blank around them, give one key.
#include <string>

#include "dao/mixed/userKey.h"
#include "gtest/gtest.h"

namespace dao {
namespace {

TEST(UserKeyUnicode, NormalizedTrimsAndLowersByUnicode) {
  struct Case {
    const char* what;
    std::string username, domain;
    Key normalized;
  };
  const Case cases[] = {
      {"Cyrillic", "ИВАН", "ELPMAXE.Ф", {"иван", "elpmaxe.ф"}},
      {"accent and no-break space", "Émile\u00A0", "\u3000d", {"émile", "d"}},
      {"spaces of typography", "\u2002\u200Aivan\u2009", "d\u205F", {"ivan", "d"}},
      {"ß is not folded", "STRAßE", "d", {"straße", "d"}},
      {"inner no-break space stays", "a\u00A0B", "d", {"a\u00A0b", "d"}},
      {"stray byte kept, letters lowered", " IVAN\xFF ", "d", {"ivan\xFF", "d"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeKey(c.username, c.domain), c.normalized) << c.what;
    EXPECT_EQ(userKey(c.username, c.domain, KeyForm::kExact), (Key{c.username, c.domain})) << c.what;
  }
  // The spellings radacct and radstat may hold for one user.
  EXPECT_EQ(normalizeKey("иван", "d"), normalizeKey(" ИВАН ", "d"));
  EXPECT_EQ(normalizeKey("émile\u00A0", "d"), normalizeKey("Émile", "d"));
}

}  // namespace
}  // namespace dao
