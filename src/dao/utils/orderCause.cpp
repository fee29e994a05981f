#include "dao/utils/orderCause.h"

#include <array>
#include <cstddef>
#include <utility>

namespace dao {
namespace {

// The grouping keys and aggregates of the account-list query, with what each sorts by.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kOrderColumns{{
    {"username", "lower(username)"},
    {"domain", "domain"},
    {"sum(acctinputoctets)", "sum(acctinputoctets)"},
    {"sum(acctoutputoctets)", "sum(acctoutputoctets)"},
    {"sum(acctsessiontime)", "sum(acctsessiontime)"},
    {"sum(outputpacketlost)", "sum(outputpacketlost)"},
    {"count()", "count()"},
}};

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

std::string OrderClause(std::string_view orderBy, std::string_view orderType) {
  for (const auto& [key, expression] : kOrderColumns) {
    if (key != orderBy) continue;
    const std::string_view direction = EqualsIgnoringAsciiCase(orderType, "desc") ? "desc" : "asc";
    std::string clause = "ORDER BY ";
    clause.append(expression).append(" ").append(direction);
    return clause;
  }
  return {};
}

}  // namespace

std::string GetOrderCause(std::string_view orderBy, std::string_view orderType, uint32_t count,
                          uint32_t page) {
  // 32 bits on purpose: page 0 of a request arrives here as 2^32-1 and must wrap, not widen.
  const uint32_t offset = count * page;
  return " " + OrderClause(orderBy, orderType) + " LIMIT " + std::to_string(offset) + ", " +
         std::to_string(count);
}

}  // namespace dao
