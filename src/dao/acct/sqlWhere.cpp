/*
 * Turns the optional search arguments into condition text and bound values in one pass over a
 * table that pairs each condition with its value.
 */
#include "dao/acct/sqlWhere.h"

#include <initializer_list>
#include <utility>

#include "text/unicodeText.h"

namespace dao {
namespace {

struct Filter {
  std::string_view fragment;
  std::string value;
};

}  // namespace

std::string appendSQLWhere(db::BoundValues& values, std::string_view username,
                           std::string_view domain, std::string_view ssid, std::string_view nasIP,
                           std::string_view apDomain) {
  const std::initializer_list<Filter> filters = {
      {" and lower(username) like ? ", text::LowerCase(username)},
      {" and domain = reverseUTF8(?) ", std::string(domain)},
      {" and acctssid = ? ", std::string(ssid)},
      {" and nasipaddress like ? ", std::string(nasIP)},
      {" and acctapdomain = reverseUTF8(?) ", std::string(apDomain)},
  };
  std::string where;
  for (const Filter& filter : filters) {
    // Text and value are skipped or added together, so placeholders and appended values stay in
    // step: with only ssid and nasIP set, two of each result.
    if (filter.value.empty()) continue;
    where.append(filter.fragment);
    values.emplace_back(filter.value);
  }
  return where;
}

}  // namespace dao
