/*
 * Turns request domains into SQL conditions over reversed names, with each domain travelling as a
 * bound value. A name is reversed by code point first and escaped for LIKE second; DomainAndBelow
 * then pairs the exact test with the prefix test for both the single-domain and the list
 * conditions. An empty Sql from the list functions means no restriction, which is why
 * RoleDomainsCondition tests for it before adding its " and ".
 */
#include "domains/domainsUtils.h"

#include <cstddef>
#include <utility>

#include "text/utf8.h"

namespace domains {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kWhiteSpace) - first + 1);
}

bool IsLikeSpecial(char c) { return c == '%' || c == '_' || c == '\\'; }

// "(F = ? or F like ?)": the reversed domain R and everything below it (R followed by ".%").
// A "%" or "_" in a name is a character of that name, not a wildcard.
Sql DomainAndBelow(const std::string& reversed, Column field) {
  Sql sql("(");
  // Escaping comes after reversal, so each backslash stands before its character: "a_b.root" binds
  // "toor.b_a" for the equality and "toor.b\_a.%" for LIKE. The dot before "%" keeps a sibling
  // such as "toor.b_ax" from matching.
  sql.AddName(field).Add(" = ? or ", reversed).AddName(field).Add(" like ?)", EscapeLike(reversed) + ".%");
  return sql;
}

}  // namespace

std::string EscapeLike(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (IsLikeSpecial(c)) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string EscapeLikeBeforeReversal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    // For "a_b" this gives "a_\b", which reads "b\_a" once reversed.
    if (IsLikeSpecial(c)) out.push_back('\\');
  }
  return out;
}

std::string Reverse(std::string_view s) {
  std::vector<std::string_view> points;
  for (size_t i = 0; i < s.size();) {
    const size_t len = text::Utf8SequenceLength(s.substr(i));
    points.push_back(len == 0 ? kReplacement : s.substr(i, len));
    // An invalid byte advances by one, so the loop always ends; its three-byte replacement can
    // make the result longer than the input.
    i += len == 0 ? 1 : len;
  }
  std::string out;
  out.reserve(s.size());
  for (auto it = points.rbegin(); it != points.rend(); ++it) out.append(*it);
  return out;
}

bool IsRootWithDot(std::string_view domain) {
  return !domain.empty() && domain.front() == '.' &&
         domain.find('.', 1) == std::string_view::npos;
}

bool IsRootDomain(std::string_view domain) { return domain.find('.') == std::string_view::npos; }

Sql NestedDomainCondition(std::string_view domain, Column field) {
  // Returning here for a blank domain also guarantees that front() below has a character to read.
  if (Trim(domain).empty() || IsRootWithDot(domain)) return Sql("(1)");
  std::string reversed = Reverse(domain);
  if (domain.front() == '.') {
    reversed.pop_back();  // the leading "." asks for sub-domains; it is not part of the name
    Sql sql(" ");
    sql.Append(DomainAndBelow(reversed, field)).Add(" ");
    return sql;
  }
  Sql sql(" (");
  sql.AddName(field).Add(" = ?) ", std::move(reversed));
  return sql;
}

Sql DomainsCondition(Column field, const std::vector<std::string>& domains) {
  Sql joined;
  for (const std::string& domain : domains) {
    if (domain.empty()) continue;
    // Parts already joined are dropped too: {"a.root", "root"} gives no filter.
    if (IsRootDomain(domain)) return Sql();
    if (!joined.empty()) joined.Add(" or ");
    joined.Append(DomainAndBelow(Reverse(Trim(domain)), field));
  }
  if (joined.empty()) return Sql();
  Sql sql("(");
  sql.Append(joined).Add(")");
  return sql;
}

Sql RoleDomainsCondition(Column field, const std::vector<std::string>& roleDomains) {
  Sql clause = DomainsCondition(field, roleDomains);
  if (clause.empty()) return clause;
  Sql sql(" and ");
  sql.Append(clause);
  return sql;
}

}  // namespace domains
