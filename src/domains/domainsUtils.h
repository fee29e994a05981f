// Domain filter clauses for the domain columns of radacct and radstat.
//
// Both databases store a domain with its characters in reverse order (hotel.city.root is kept as
// toor.ytic.letoh), so a domain and all of its sub-domains share one prefix and are found with an
// equality test and a LIKE pattern. These functions turn the domains of a request into a clause
// text plus the values for its "?" placeholders; a domain never becomes SQL text.
//
// Pure functions: they only read their arguments and are safe from any thread. None fails:
// unusual input gives a clause that matches little or nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domains/column.h"
#include "domains/sql.h"

namespace domains {

// The condition that holds for every row.
inline constexpr std::string_view kAlwaysTrue = "(1)";

// `s` with its Unicode code points in reverse order. A byte that is not part of a valid UTF-8
// sequence counts as one U+FFFD, so the result is always valid UTF-8.
std::string Reverse(std::string_view s);

// `text` with a backslash before each LIKE wildcard ("%", "_") and before each backslash, so
// that a pattern built around a name matches the name's characters literally. Both databases
// read the backslash as LIKE's escape by default.
std::string EscapeLike(std::string_view text);

// The same for a pattern that the database reverses (reverseUTF8) before matching: the
// backslash follows each character it escapes, so that it precedes it once reversed.
std::string EscapeLikeBeforeReversal(std::string_view text);

// True when `domain` begins with "." and holds no other "." ("." alone included; "" is false).
bool IsRootWithDot(std::string_view domain);

// True when `domain` holds no "." at all: a root domain, which covers every domain.
bool IsRootDomain(std::string_view domain);

// A complete condition on `field` for one domain, to stand after "where" or " and ":
//  - "(1)" when `domain` is blank or a root written with a leading "." (".root", ".");
//  - " (F = ? or F like ?) " with the reversed domain and that, its wildcards escaped, followed
//    by ".%" when `domain` begins with ".": the domain and every domain below it;
//  - " (F = ?) " with the reversed domain otherwise: that one domain.
// The domain is reversed untrimmed; only the blank test trims it.
Sql NestedDomainCondition(std::string_view domain, Column field);

// "((F = ? or F like ?) or (F = ? or F like ?) ...)", one part per non-empty entry, each
// selecting the trimmed, reversed entry and its sub-domains; values in entry order. Empty when
// the list has no non-empty entry, and empty (no filter at all) as soon as an entry is a root
// domain, whatever the others are. A leading "." gets no special meaning here.
Sql DomainsCondition(Column field, const std::vector<std::string>& domains);

// " and " followed by DomainsCondition(field, roleDomains), for a WHERE text that already
// holds a condition; empty when that clause is empty.
Sql RoleDomainsCondition(Column field, const std::vector<std::string>& roleDomains);

}  // namespace domains
