#include "dao/acct/sqlWhere.h"

#include <initializer_list>
#include <string>

#include "text/unicodeText.h"

namespace dao {
namespace {

struct Filter {
  SqlLiteral<1> fragment;
  std::string value;
};

}  // namespace

void appendSQLWhere(Sql& where, std::string_view username, std::string_view domain, std::string_view ssid,
                    std::string_view nasIP, std::string_view apDomain) {
  const std::initializer_list<Filter> filters = {
      {" and lower(username) like ? ", text::LowerCase(username)},
      {" and domain = reverseUTF8(?) ", std::string(domain)},
      {" and acctssid = ? ", std::string(ssid)},
      {" and nasipaddress like ? ", std::string(nasIP)},
      {" and acctapdomain = reverseUTF8(?) ", std::string(apDomain)},
  };
  for (const Filter& filter : filters) {
    if (!filter.value.empty()) where.Add(filter.fragment, filter.value);
  }
}

}  // namespace dao
