// The optional filter conditions of the accounting series over radacct. Pure; writes only to
// the caller's Sql.
#pragma once

#include <string_view>

#include "dao/utils/sql.h"

namespace dao {

// For each non-empty argument, in this order, appends a condition with its value to `where`:
//   username  " and lower(username) like ? "            username in lower case (Unicode)
//   domain    " and domain = reverseUTF8(?) "            domain as given
//   ssid      " and acctssid = ? "                       ssid as given
//   nasIP     " and nasipaddress like ? "                nasIP as given
//   apDomain  " and acctapdomain = reverseUTF8(?) "      apDomain as given
// Nothing is appended when every argument is empty; each condition begins with " and ", to
// follow a condition. The user name and NAS address are LIKE patterns: "%" and "_" in them are
// wildcards.
//
// The user name is lowered by Unicode (text/unicodeText.h), so "ИВАН" finds the "иван" that
// radacct stores: radacct keeps user names in lower case, and ClickHouse's lower() on the
// column side, which lowers ASCII letters only, is there for the rows that do not.
void appendSQLWhere(Sql& where, std::string_view username, std::string_view domain, std::string_view ssid,
                    std::string_view nasIP, std::string_view apDomain);

}  // namespace dao
