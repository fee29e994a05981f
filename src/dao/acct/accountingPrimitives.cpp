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

Sql CountAndSums(const std::vector<domains::Column>& fields) {
  Sql sql("count()");
  for (domains::Column field : fields) sql.Add(", sum(").AddName(field).Add(")");
  return sql;
}

Sql ListSizeAggregate(ListSizeTemplate sqlQuery, const Sql& field) {
  Sql sql(sqlQuery == ListSizeTemplate::kUniq ? Sql("uniq(") : Sql("count("));
  return sql.Append(field).Add(")");
}

absl::StatusOr<std::vector<BigInt>> AcctDao::GetAccountingFieldsSum(const Sql& where,
                                                                    const std::vector<domains::Column>& fields) const {
  Sql query("select ");
  query.Append(CountAndSums(fields)).Add(" from radacct ").Append(where);
  const std::string& sql = query.text();
  const db::BoundValues& params = query.values();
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
    if (!isNull.ok() || *isNull) continue;
    absl::StatusOr<std::string> text = (*row)->Text(i);
    if (text.ok()) sums[i] = SetStringToBigIntNotNull(*text);
  }
  return sums;
}

absl::StatusOr<int64_t> AcctDao::GetAccountingListSize(ListSizeTemplate sqlQuery, const Sql& field,
                                                       const Sql& where) const {
  Sql query("select ");
  query.Append(ListSizeAggregate(sqlQuery, field)).Add(" from radacct ").Append(where);
  const std::string& sql = query.text();
  const db::BoundValues& params = query.values();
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

Sql putAccountingFilterWithDomains(const std::string& ssid, const std::vector<std::string>& domainsArray,
                                   bool guest) {
  Sql buffer = domains::DomainsCondition("domain", domainsArray);
  if (!ssid.empty()) {
    if (!buffer.empty()) buffer.Add(" and ");
    buffer.Add("acctssid = ?", ssid);
  }
  if (!buffer.empty()) buffer.Add(" and ");
  if (guest) {
    buffer.Add("username = ''");
  } else {
    buffer.Add("username != ''");
  }
  Sql filter(" where ");
  return filter.Append(buffer);
}

}  // namespace dao
