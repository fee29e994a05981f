// Domain reversal and the domain clauses on arbitrary domains. Properties:
//  - the reversal always gives well-formed UTF-8, and reversing well-formed text twice gives it
//    back;
//  - a clause's SQL text is one of the fixed forms, chosen by how many domains it filters on and
//    never holding a byte of them: the domains reach the database only as bound values;
//  - a bound value is the domain reversed, and its LIKE pattern that value followed by ".%";
//  - every clause binds: its placeholders and values agree.
//
// Input: one domain per line. The first line is also the single domain of the nested clause.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/clickhouse/bind.h"
#include "domains/domainsUtils.h"
#include "domains/sql.h"
#include "text/utf8.h"

namespace {

constexpr domains::Column kField = "acctapdomain";
constexpr std::string_view kAndBelow = "(acctapdomain = ? or acctapdomain like ?)";

void Check(bool property) {
  if (!property) __builtin_trap();
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t len = text::Utf8SequenceLength(s.substr(i));
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void CheckReverse(std::string_view s) {
  const std::string reversed = domains::Reverse(s);
  Check(IsUtf8(reversed));
  if (IsUtf8(s)) Check(reversed.size() == s.size() && domains::Reverse(reversed) == s);
}

// What a LIKE pattern with no wildcard matches, read as both databases read it; nullopt when
// a "%" or "_" stands unescaped or a backslash ends the pattern.
std::optional<std::string> LiteralOf(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' || c == '_') return std::nullopt;
    if (c == '\\') {
      if (++i == pattern.size()) return std::nullopt;
      out.push_back(pattern[i]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The pair of values that selects a domain and everything below it: the name, then a pattern
// that matches the name's own characters literally, followed by ".%".
void CheckAndBelow(const std::vector<std::string>& values, size_t at) {
  const std::string& pattern = values[at + 1];
  Check(pattern.ends_with(".%"));
  Check(LiteralOf(std::string_view(pattern).substr(0, pattern.size() - 2)) == values[at]);
}

// `where` is the WHERE text that holds the clause's text.
void CheckBinds(const std::string& where, const domains::Sql& clause) {
  Check(db::clickhouse::Bind("select count() from radacct where" + where, clause.values()).ok());
}

// Every value of a domain condition is a text.
std::vector<std::string> TextsOf(const domains::Sql& clause) {
  std::vector<std::string> texts;
  for (const domains::SqlValue& v : clause.values()) {
    const std::string* text = std::get_if<std::string>(&v);
    Check(text != nullptr);
    texts.push_back(*text);
  }
  return texts;
}

void CheckNested(std::string_view domain) {
  const domains::Sql clause = domains::NestedDomainCondition(domain, kField);
  const std::vector<std::string> values = TextsOf(clause);
  if (clause.text() == domains::kAlwaysTrue) {
    Check(values.empty());
    return;
  }
  if (clause.text() == " (acctapdomain = ?) ") {
    Check(values.size() == 1);
    if (IsUtf8(domain)) Check(domains::Reverse(values[0]) == domain);
  } else {
    Check(clause.text() == " " + std::string(kAndBelow) + " ");
    Check(values.size() == 2);
    CheckAndBelow(values, 0);
    // The leading "." asks for the sub-domains and is no part of the name.
    if (IsUtf8(domain)) Check("." + domains::Reverse(values[0]) == domain);
  }
  CheckBinds(clause.text(), clause);
}

void CheckList(const std::vector<std::string>& list) {
  const domains::Sql clause = domains::DomainsCondition(kField, list);
  const std::vector<std::string> values = TextsOf(clause);
  const size_t parts = values.size() / 2;
  Check(values.size() % 2 == 0 && parts <= list.size());
  std::string expected;
  for (size_t i = 0; i < parts; ++i) {
    expected += i == 0 ? "(" : " or ";
    expected += kAndBelow;
    CheckAndBelow(values, 2 * i);
  }
  if (parts > 0) expected += ")";
  Check(clause.text() == expected);

  const domains::Sql role = domains::RoleDomainsCondition(kField, list);
  Check(role.values() == clause.values());
  Check(role.text() == (clause.empty() ? "" : " and " + clause.text()));
  CheckBinds(" (1)" + role.text(), role);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    lines.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  CheckReverse(input);
  CheckNested(lines.front());
  CheckList(lines);
  return 0;
}
