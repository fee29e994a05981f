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


Sql apDomainTreeConditions(int64_t starttime, int64_t stoptime, std::string_view ssidName,
                           std::string_view ssidDomain) {
  Sql conditions;
  if (starttime != 0 && stoptime != 0) {
    conditions.Add(" and (acctstarttime >= ?) and (acctstarttime < ?) ", starttime, stoptime);
  }
  if (!ssidName.empty() && !ssidDomain.empty()) {
    conditions.Add(" and (domain = reverseUTF8(?)) and (acctssid = ?) ", std::string(ssidDomain),
                   std::string(ssidName));
  }
  return conditions;
}

Sql apDomainNodeQuery(const std::string& name, bool nested, const Sql& conditions) {
  Sql sql = Sql::Of(
      "select uniq(callingstationid), uniq(lower(username), domain), count(), sum(acctinputoctets), "
      "sum(acctoutputoctets), sum(outputpacketlost), uniq(nasipaddress, ifNull(acctapid, '')) "
      "from radacct where (acctapdomain = reverseUTF8(?) ",
      name);
  if (nested) {
    // Reversed by the database, "%.name" becomes "eman.%": every sub-domain of the name, whose
    // own "%", "_" and backslashes are characters, not wildcards.
    sql.Add(" or acctapdomain like reverseUTF8(?)) ", absl::StrCat("%.", domains::EscapeLikeBeforeReversal(name)));
  } else {
    sql.Add(") ");
  }
  return sql.Append(conditions);
}

namespace {

// The inner query groups the window's rows by stored AP domain with partial aggregates; uniq
// keeps its state, which merges into the figure one uniq over the same rows gives. The outer
// query array-joins each domain to the numbers of the node names its condition takes (the name
// itself, and with nesting every name of which it is a sub-domain: reversed, the name followed
// by "." begins it) and merges per name. The lambda runs once per distinct domain, not per row.
//
// The names are reversed once, in a scalar subquery: as a plain WITH expression 18.16 would
// compute the whole list again wherever the lambda reads one element (13 s instead of 0.8 s for
// 249 names over a month of the 1 M set). Slots: the names, then the shared conditions.
constexpr SqlTemplate<2> kTree =
    "with (select arrayMap(x -> reverseUTF8(x), [%s])) as names select uniqMerge(macs), uniqMerge(accounts), "
    "sum(connections), sum(inputOctets), "
    "sum(outputOctets), sum(lost), uniqMerge(aps), node from (select acctapdomain as stored, "
    "uniqState(callingstationid) as macs, uniqState(lower(username), domain) as accounts, "
    "count() as connections, sum(acctinputoctets) as inputOctets, sum(acctoutputoctets) as outputOctets, "
    "sum(outputpacketlost) as lost, uniqState(nasipaddress, ifNull(acctapid, '')) as aps "
    "from radacct where 1 %s";
// 18.16 does not count a column that only a lambda reads among the columns a query needs, and
// then fails with "Unknown identifier"; the always-true condition names it outside the lambda.
constexpr SqlLiteral<0> kTreeExact =
    " group by acctapdomain) array join arrayFilter(i -> stored = names[i], arrayEnumerate(names)) as node "
    "where length(stored) >= 0 group by node";
constexpr SqlLiteral<0> kTreeNested =
    " group by acctapdomain) array join arrayFilter(i -> stored = names[i] or "
    "startsWith(stored, concat(names[i], '.')), arrayEnumerate(names)) as node where length(stored) >= 0 "
    "group by node";

}  // namespace

Sql apDomainTreeQuery(const std::vector<std::string>& names, bool nested, const Sql& conditions) {
  Sql list;
  for (const std::string& name : names) {
    if (!list.empty()) list.Add(", ");
    list.Add("?", name);
  }
  Sql sql = Sql::Fill(kTree, list, conditions);
  return sql.Add(nested ? kTreeNested : kTreeExact);
}

}  // namespace dao
