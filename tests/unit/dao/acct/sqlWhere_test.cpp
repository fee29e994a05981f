/*
 * Runs appendSQLWhere over single and combined filters and compares both the text it adds and the
 * values it binds. An empty filter adds neither, and those that are set follow one fixed order,
 * which the values must share because placeholders are matched by position. The last test starts
 * from a statement that already has values.
 */
#include "dao/acct/sqlWhere.h"

#include <string>

#include "gtest/gtest.h"

namespace dao {
namespace {

using db::BoundValues;

TEST(AppendSQLWhere, Table) {
  struct Case {
    std::string username, domain, ssid, nasIP, apDomain;
    std::string want;
    BoundValues values;
  };
  // User text goes into the values and never into the SQL, so quotes and semicolons arrive
  // unchanged. Domains are bound as typed and reversed by the server through reverseUTF8(?),
  // whereas the username is lowered before it is bound.
  const Case cases[] = {
      {"", "", "", "", "", "", {}},
      {"", "", "", "10.0.%", "", " and nasipaddress like ? ", {"10.0.%"}},
      {"JoHn_Doe%", "", "", "", "", " and lower(username) like ? ", {"john_doe%"}},
      // Lowered by Unicode: radacct stores the names in lower case, in any script.
      {"ИВАН Ivanov", "", "", "", "", " and lower(username) like ? ", {"иван ivanov"}},
      {"", "Hotel.City", "", "", "", " and domain = reverseUTF8(?) ", {"Hotel.City"}},
      {"", "", "Guest WiFi", "", "", " and acctssid = ? ", {"Guest WiFi"}},
      {"", "", "", "", "ap.отель", " and acctapdomain = reverseUTF8(?) ", {"ap.отель"}},
      {"", "", "it's\"; drop", "", "", " and acctssid = ? ", {"it's\"; drop"}},
      {"U", "d.e", "s", "1.2.%", "a.b",
       " and lower(username) like ?  and domain = reverseUTF8(?)  and acctssid = ?  and "
       "nasipaddress like ?  and acctapdomain = reverseUTF8(?) ",
       {"u", "d.e", "s", "1.2.%", "a.b"}},
      {"", "d.e", "", "", "a.b",
       " and domain = reverseUTF8(?)  and acctapdomain = reverseUTF8(?) ", {"d.e", "a.b"}},
  };
  for (const Case& c : cases) {
    Sql where;
    appendSQLWhere(where, c.username, c.domain, c.ssid, c.nasIP, c.apDomain);
    EXPECT_EQ(where.text(), c.want)
        << c.username << "|" << c.domain << "|" << c.ssid << "|" << c.nasIP << "|" << c.apDomain;
    EXPECT_EQ(where.values(), c.values) << c.want;
  }
}

TEST(AppendSQLWhere, AppendsAfterTheCallersValues) {
  // Two values of different integer types come first; both must keep their place and type.
  Sql where = Sql::Of("? ?", int64_t{100}, uint32_t{7});
  appendSQLWhere(where, "", "", "net", "", "");
  EXPECT_EQ(where.text(), "? ?" " and acctssid = ? ");
  EXPECT_EQ(where.values(), (BoundValues{int64_t{100}, uint32_t{7}, std::string("net")}));
}

}  // namespace
}  // namespace dao
