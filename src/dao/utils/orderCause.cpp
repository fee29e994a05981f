/*
 * Builds the sort and paging tail by looking the requested column up in a fixed table: OrderClause
 * copies the matching literal, and GetOrderCause adds the limits behind whatever it returns, even
 * an empty clause.
 */
#include "dao/utils/orderCause.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace dao {
namespace {

using domains::Sql;
using domains::SqlLiteral;

// A grouping key or aggregate of the account-list query, with what it sorts by.
struct OrderColumn {
  std::string_view key;
  SqlLiteral<0> expression;
};

// The lookup is exact and case-sensitive, so "Domain" finds no entry and the list stays unordered.
// The array size has to grow with each new entry.
constexpr std::array<OrderColumn, 7> kOrderColumns{{
    {"username", "lower(username)"},
    {"domain", "domain"},
    {"sum(acctinputoctets)", "sum(acctinputoctets)"},
    {"sum(acctoutputoctets)", "sum(acctoutputoctets)"},
    {"sum(acctsessiontime)", "sum(acctsessiontime)"},
    {"sum(outputpacketlost)", "sum(outputpacketlost)"},
    {"count()", "count()"},
}};

// Folds `text` alone, so `lowerWord` must already be lower case; bytes outside A-Z are compared as
// they are.
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

Sql OrderClause(std::string_view orderBy, std::string_view orderType) {
  for (const auto& [key, expression] : kOrderColumns) {
    if (key != orderBy) continue;
    Sql clause("ORDER BY ");
    clause.Add(expression).Add(" ");
    if (EqualsIgnoringAsciiCase(orderType, "desc")) {
      clause.Add("desc");
    } else {
      clause.Add("asc");
    }
    return clause;
  }
  return Sql();
}

}  // namespace

Sql GetOrderCause(std::string_view orderBy, std::string_view orderType, uint32_t count, uint32_t page) {
  // 32 bits on purpose: page 0 of a request arrives here as 2^32-1 and must wrap, not widen.
  const uint32_t offset = count * page;
  Sql cause(" ");
  cause.Append(OrderClause(orderBy, orderType)).Add(" LIMIT ").AddNumber(offset).Add(", ").AddNumber(count);
  return cause;
}

}  // namespace dao
