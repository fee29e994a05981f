#include "dao/acct/entityFilters.h"

#include <string_view>
#include <type_traits>
#include <utility>

#include "absl/strings/ascii.h"
#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_replace.h"
#include "dao/stat/ssidTypeFilter.h"
#include "domains/domainsUtils.h"
#include "text/unicodeText.h"

namespace dao {
namespace {

// A leading "." asks for sub-domains unless a wildcard follows, which makes the text a pattern.
bool isNestedName(const std::string& domain) {
  return absl::StartsWith(domain, ".") && domain.find_first_of("?%") == std::string::npos;
}

// The conditions of one filter joined with " and ", the first after " where ".
class Conditions {
 public:
  template <class... V>
  void Add(std::type_identity_t<SqlLiteral<sizeof...(V)>> condition, V&&... values) {
    if (filter_.empty()) {
      filter_.Add(" where ");
    } else {
      filter_.Add(" and ");
    }
    filter_.Add(condition, std::forward<V>(values)...);
  }
  void AddStartTime(int64_t starttime, int64_t stoptime) {
    if (starttime > 0) Add(" (acctstarttime >= ? ) ", starttime);
    if (stoptime > 0) Add(" (acctstarttime < ? ) ", stoptime);
  }
  Sql Take() { return std::move(filter_); }

 private:
  Sql filter_;
};

}  // namespace

std::string questionMarksToUnderscores(const std::string& text) { return absl::StrReplaceAll(text, {{"\\?", "_"}}); }

Sql ssidGroupFilter(const std::string& domain, int64_t starttime, int64_t stoptime) {
  const std::string cleared(absl::StripAsciiWhitespace(domain));
  Conditions conditions;
  if (domains::IsRootWithDot(cleared)) {
    conditions.Add("(1) ");
  } else if (isNestedName(cleared)) {
    // The database reverses both values: the name itself, and "%.name" as "eman.%", its
    // sub-domains. An "_" or a backslash in the name is a character of it, not a wildcard.
    conditions.Add("(domain = reverseUTF8(?) or domain like reverseUTF8(?)) ", cleared.substr(1),
                   absl::StrCat("%.", domains::EscapeLikeBeforeReversal(cleared.substr(1))));
  } else {
    conditions.Add("domain like reverseUTF8(?) ", questionMarksToUnderscores(cleared));
  }
  conditions.AddStartTime(starttime, stoptime);
  return conditions.Take();
}

Sql buildAccountingListWhereCause(const std::string& username, const std::string& domain, int64_t starttime,
                                  int64_t stoptime) {
  Conditions conditions;
  if (!username.empty()) conditions.Add("(lower(username) like ?) ", text::LowerCase(username));
  if (!domain.empty() && !domains::IsRootWithDot(domain)) {
    if (absl::StartsWith(domain, ".")) {
      // Reversed here, not by the database: ".a.b" gives "b.a." whose last "." is the marker.
      std::string reversed = domains::Reverse(domain);
      std::string pattern = absl::StrCat(reversed, "%");
      reversed.pop_back();
      conditions.Add(" ( domain = ? or domain like ? ) ", std::move(reversed), std::move(pattern));
    } else {
      conditions.Add(" (domain = reverseUTF8(?)) ", domain);
    }
  }
  conditions.AddStartTime(starttime, stoptime);
  return conditions.Take();
}

Sql accountingListFilter(const std::string& username, const std::string& domain, int64_t starttime,
                         int64_t stoptime) {
  Conditions conditions;
  if (!username.empty()) {
    conditions.Add("(lower(username) like ? ) ", questionMarksToUnderscores(text::LowerCase(username)));
  }
  if (!domain.empty() && !domains::IsRootWithDot(domain)) {
    if (isNestedName(domain)) {
      conditions.Add(" ( domain = reverseUTF8(?) or domain like reverseUTF8(?) ) ", domain.substr(1),
                     absl::StrCat("%.", domains::EscapeLikeBeforeReversal(domain.substr(1))));
    } else {
      conditions.Add(" (domain like reverseUTF8(?)) ", questionMarksToUnderscores(domain));
    }
  }
  conditions.AddStartTime(starttime, stoptime);
  return conditions.Take();
}

Sql singleAccountFilter(const std::string& username, const std::string& domain, int64_t starttime,
                        int64_t stoptime) {
  Sql filter =
      Sql::Of(" where (lower(username) = ?) and (domain = reverseUTF8(?)) ", text::LowerCase(username), domain);
  if (starttime > 0) filter.Add(" and ( acctstarttime >= ? ) ", starttime);
  if (stoptime > 0) filter.Add(" and ( acctstarttime < ? ) ", stoptime);
  return filter;
}

Sql topUsersFilter(const std::string& domain, int64_t starttime, int64_t endtime, models::SsidType ssidtype) {
  Sql filter = domains::NestedDomainCondition(domain, "domain");
  if (starttime > 0) filter.Add(" and  (acctstarttime >= ? ) ", starttime);
  if (endtime > 0) filter.Add(" and  (acctstoptime < ? ) ", endtime);
  filter.Add(" and username !='' and ").Append(getSsidTypeFilter(ssidtype, false));
  return filter;
}

Sql sessionsFilter(const std::string& username, const std::string& userMac, const std::string& apDomain,
                   int64_t startTime, int64_t endTime, models::SsidType ssidType) {
  Sql filter = Sql::Of(" acctstarttime between ? and ?  and ssidtype = ? ", startTime, endTime,
                       static_cast<int64_t>(ssidType));
  if (!apDomain.empty()) filter.Add(" and ").Append(domains::NestedDomainCondition(apDomain, "acctapdomain"));
  if (!username.empty()) filter.Add(" and lower(username) = ? ", text::LowerCase(username));
  if (!userMac.empty()) filter.Add(" and callingstationid = ? ", userMac);
  return filter;
}

Sql ssidTypeStatisticQuery(const std::string& apDomain, int64_t startTime, int64_t endTime) {
  Sql sql = Sql::Of(
      "SELECT ssidtype, uniq(callingstationid), uniq(lower(username)), SUM(acctinputoctets), "
      "SUM(acctoutputoctets) FROM radacct WHERE  acctstarttime between ? and ? ",
      startTime, endTime);
  if (!apDomain.empty()) sql.Add(" and ").Append(domains::NestedDomainCondition(apDomain, "acctapdomain"));
  return sql.Add(" GROUP BY ssidtype");
}

Sql accessPointsQuery(const std::string& apDomain, int64_t starttime, int64_t stoptime, std::string_view ssidName,
                      std::string_view ssidDomain) {
  Sql sql = Sql::Of(
      "select nasipaddress, acctapid, count(), uniq(callingstationid), uniq(lower(username), domain), "
      "sum(acctinputoctets), sum(acctoutputoctets), sum(outputpacketlost) from radacct where  (acctapdomain = "
      "reverseUTF8(?)) ",
      apDomain);
  if (starttime > 0) sql.Add("and (acctstarttime >= ? ) ", starttime);
  if (stoptime > 0) sql.Add("and (acctstarttime < ? ) ", stoptime);
  if (!ssidName.empty() && !ssidDomain.empty()) {
    sql.Add("and (acctssid = ?) and (domain = reverseUTF8(?))", std::string(ssidName), std::string(ssidDomain));
  }
  return sql.Add(" group by nasipaddress, acctapid");
}

}  // namespace dao
