// The WHERE texts of the SSID group and account statistics, with their bound values. Request
// text only ever becomes a bound value. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dao/utils/sql.h"
#include "models/ssidType.h"

namespace dao {

// `text` with every two-character sequence "\?" replaced by "_": callers may write the LIKE
// wildcard for one character either way.
std::string questionMarksToUnderscores(const std::string& text);

// SSID groups: " where " and the user domain, then the start time. `domain`, trimmed of white
// space, is
//   - a root written with a leading "." (".", ".net"): every domain, " where (1) ";
//   - a leading "." with no "?" or "%": that domain and its sub-domains;
//   - anything else: a LIKE pattern in usual order ("%" and "_" wildcards, "\?" for "_"); a
//     plain name matches itself only.
// `starttime` and `stoptime` bound the start time, each only when positive, [start, stop).
Sql ssidGroupFilter(const std::string& domain, int64_t starttime, int64_t stoptime);

// The two filters of the account list, empty when nothing restricts. They agree on plain names
// and domains and differ on wildcards, and each side keeps its own reading:
//
// The count: the user name is a LIKE pattern, lower-cased; a domain with a leading "." (but not
// a root such as ".net") is that domain and its sub-domains, whatever wildcards follow; any
// other domain is compared by equality.
Sql buildAccountingListWhereCause(const std::string& username, const std::string& domain, int64_t starttime,
                                  int64_t stoptime);
// The list: the user name is a LIKE pattern, lower-cased, "\?" for "_"; a domain with a leading
// "." and no "?" or "%" is that domain and its sub-domains; any other domain is a LIKE pattern
// in usual order, "\?" for "_".
Sql accountingListFilter(const std::string& username, const std::string& domain, int64_t starttime,
                         int64_t stoptime);

// One account: the user name in any case (lowered here), the domain exactly; then the start
// time from `starttime` and before `stoptime`, each only when positive.
//   " where (lower(username) = ?) and (domain = reverseUTF8(?)) " [" and ( acctstarttime >= ? ) "]
//   [" and ( acctstarttime < ? ) "]
Sql singleAccountFilter(const std::string& username, const std::string& domain, int64_t starttime,
                        int64_t stoptime);

// The ranking of named users: the nested domain clause over domain, rows that start at or after
// `starttime` and stop before `endtime` (each only when positive), named users of one SSID type.
// No leading " where ".
Sql topUsersFilter(const std::string& domain, int64_t starttime, int64_t endtime, models::SsidType ssidtype);

// The sessions of one SSID type started in [startTime, endTime], under `apDomain` (nested
// clause), of a user name (any case) and a device MAC, each only when given. No leading
// " where ".
Sql sessionsFilter(const std::string& username, const std::string& userMac, const std::string& apDomain,
                   int64_t startTime, int64_t endTime, models::SsidType ssidType);

// Per SSID type, the devices, users and octets of the rows started in [startTime, endTime]
// under `apDomain` (nested clause; every domain when empty): the whole statement.
Sql ssidTypeStatisticQuery(const std::string& apDomain, int64_t startTime, int64_t endTime);

// Per access point, the sessions, devices, users, octets and lost packets of the rows under
// the one AP domain `apDomain` (in usual order), started from `starttime` and before
// `stoptime` (each only when positive), of one SSID when both its name and its domain are
// given: the whole statement.
Sql accessPointsQuery(const std::string& apDomain, int64_t starttime, int64_t stoptime, std::string_view ssidName,
                      std::string_view ssidDomain);

// The AP-domain tree: the conditions every node shares, rows started from `starttime` and
// before `stoptime` when both are given, of one SSID when both its name and its domain are.
// No leading " where "; empty when nothing restricts.
Sql apDomainTreeConditions(int64_t starttime, int64_t stoptime, std::string_view ssidName,
                           std::string_view ssidDomain);

// One node of the tree, `name` in usual order (reversed by the database), and with `nested`
// its sub-domains too, under `conditions`: the whole statement. The text is the same for every
// name; the values are the name, its sub-domain pattern, then the conditions' values.
Sql apDomainNodeQuery(const std::string& name, bool nested, const Sql& conditions);

// Every node of the tree in one statement: `names` (distinct, at least one) bound in order,
// each answered under its 1-based number in that list, under `conditions`.
Sql apDomainTreeQuery(const std::vector<std::string>& names, bool nested, const Sql& conditions);

}  // namespace dao
