// The aggregate queries that several statistics share: sums with the row count, single counts,
// and the domain / SSID / guest filter.
#include <source_location>
#include <type_traits>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/stringToBigInt.h"
#include "db/clickhouse/pool.h"
#include "domains/domainsUtils.h"
#include "logging/logging.h"

namespace dao {
namespace {

constexpr char kNoRows[] = "No rows in result set";

// Each text holds two slots in a fixed order, the argument of the aggregate and then the where
// clause. GetAccountingListSize replaces both without checking that they were found, and
// std::string::replace throws for a position of npos, so a new template needs both.
std::string_view TemplateText(ListSizeTemplate t) {
  switch (t) {
    case ListSizeTemplate::kCount: return "select count(%s) from radacct %s";
    case ListSizeTemplate::kUniq: return "select uniq(%s) from radacct %s";
  }
  return "";
}

}  // namespace

void LogQuery(const std::string& sql, const db::BoundValues& params, std::source_location where) {
  // Checked first, so that the values are not rendered into strings when debug logging is off.
  if (!logging::Enabled(logging::Level::kDebug)) return;
  logging::Log(logging::Level::kDebug, sql, {}, where);
  logging::Log(logging::Level::kDebug,
               absl::StrCat("params: [", absl::StrJoin(RenderBoundValues(params), " "), "]"), {}, where);
}

std::vector<std::string> RenderBoundValues(const db::BoundValues& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (const db::BoundValue& v : values) {
    // Text is taken as it is, without quotes, and other types go through StrCat: the values 10 and
    // "cafe" appear in the log as "params: [10 cafe]".
    out.push_back(std::visit([](const auto& x) -> std::string {
      if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) {
        return x;
      } else {
        return absl::StrCat(x);
      }
    }, v));
  }
  return out;
}

// The row count takes index 0, so the sum of fields[i] is at index i + 1 of the result. Field
// names are written into the SQL text itself and must therefore come from the code; only `params`
// are bound.
absl::StatusOr<std::vector<BigInt>> AcctDao::GetAccountingFieldsSum(
    std::string_view where, const db::BoundValues& params, const std::vector<std::string_view>& fields) const {
  std::string sql = "select count()";
  for (std::string_view field : fields) absl::StrAppend(&sql, ", sum(", std::string(field), ")");
  absl::StrAppend(&sql, " from radacct ", std::string(where));
  LogQuery(sql, params);

  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(sql, params);
  if (!row.ok()) {
    logging::Error("Can't get fields sum", {{"error", row.status()}});
    return row.status();
  }
  std::vector<BigInt> sums(fields.size() + 1);
  if (!row->has_value()) {
    logging::Debug(kNoRows);
    return sums;
  }
  for (size_t i = 0; i < sums.size() && i < (*row)->ColumnCount(); ++i) {
    absl::StatusOr<bool> isNull = (*row)->IsNull(i);
    // A NULL column is skipped and its slot keeps the value it was constructed with, so the
    // positions of the other sums do not shift.
    if (!isNull.ok() || *isNull) continue;
    absl::StatusOr<std::string> text = (*row)->Text(i);
    if (text.ok()) sums[i] = SetStringToBigIntNotNull(*text);
  }
  return sums;
}

absl::StatusOr<int64_t> AcctDao::GetAccountingListSize(ListSizeTemplate sqlQuery, std::string_view field,
                                                       std::string_view where,
                                                       const db::BoundValues& params) const {
  // Both slots are filled with text chosen by the code; the template is one of two constants.
  std::string sql(TemplateText(sqlQuery));
  size_t first = sql.find("%s");
  sql.replace(first, 2, std::string(field));
  // The search goes on behind the inserted field, so its text is never taken for a slot. With an
  // empty field the first slot vanishes, which gives "count()".
  size_t second = sql.find("%s", first + field.size());
  sql.replace(second, 2, std::string(where));
  LogQuery(sql, params);

  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(sql, params);
  if (!row.ok()) {
    logging::Error("Can't get accounting list size", {{"error", row.status()}});
    return row.status();
  }
  if (!row->has_value()) {
    logging::Debug(kNoRows);
    return 0;
  }
  absl::StatusOr<int64_t> count = (*row)->Int64(0);
  if (!count.ok()) {
    logging::Error("Can't get accounting list size", {{"error", count.status()}});
    return count.status();
  }
  return *count;
}

// Without a domain clause, with ssid "cafe" and guest false, the result is " where acctssid = ?
// and username != ''" and one value. The username test is always added, so the text after "where"
// is never empty.
AccountingFilter putAccountingFilterWithDomains(const std::string& ssid,
                                                const std::vector<std::string>& domainsArray, bool guest) {
  AccountingFilter filter;
  domains::Clause clause = domains::BuildDomainsClause("domain", domainsArray);
  std::string buffer = clause.text;
  // Domain values go in before the SSID, because placeholders are matched by position and the
  // domain clause comes first in the text.
  for (std::string& v : clause.values) filter.values.emplace_back(std::move(v));
  if (!ssid.empty()) {
    if (!buffer.empty()) buffer += " and ";
    buffer += "acctssid = ?";
    filter.values.emplace_back(ssid);
  }
  if (!buffer.empty()) buffer += " and ";
  buffer += "username ";
  buffer += guest ? "=" : "!=";
  buffer += " ''";
  filter.where = " where " + buffer;
  return filter;
}

}  // namespace dao
