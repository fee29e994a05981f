// The optional filter conditions of the accounting series over radacct. Pure; writes only to
// the caller's bound values.
#pragma once

#include <string>
#include <string_view>

#include "db/common/boundValue.h"

namespace dao {

// For each non-empty argument, in this order, appends a condition to the returned text and its
// value to `values`:
//   username  " and lower(username) like ? "            username in lower case (ASCII letters)
//   domain    " and domain = reverseUTF8(?) "            domain as given
//   ssid      " and acctssid = ? "                       ssid as given
//   nasIP     " and nasipaddress like ? "                nasIP as given
//   apDomain  " and acctapdomain = reverseUTF8(?) "      apDomain as given
// The text is empty when every argument is; otherwise it begins with " and ", to follow a
// condition. The user name and NAS address are LIKE patterns: "%" and "_" in them are wildcards.
//
// Only ASCII letters of the user name are lowered because ClickHouse's lower() on the column
// side lowers only those: lowering "Иван" to "иван" here would stop it from matching a stored
// "Иван". Switch both sides to lowerUTF8 together, or neither.
std::string appendSQLWhere(db::BoundValues& values, std::string_view username,
                           std::string_view domain, std::string_view ssid, std::string_view nasIP,
                           std::string_view apDomain);

}  // namespace dao
