// Running figures for the current day. "Today" is the ClickHouse server's date: rows count from
// its midnight on, with no upper bound.
#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/stringToBigInt.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

// today() is a Date; compared with a DateTime column on older servers it is taken as a day
// number, which every stored time exceeds. Converting it to the DateTime of midnight keeps the
// meaning on every server version.
constexpr SqlLiteral<0> kSinceMidnight = " and acctstarttime >= toDateTime(today())";

}  // namespace

absl::StatusOr<BigInt> AcctDao::GetTodayTraffic(const std::string& ssid,
                                                const std::vector<std::string>& domains) const {
  Sql filter = putAccountingFilterWithDomains(ssid, domains, false);
  filter.Add(kSinceMidnight);
  absl::StatusOr<std::vector<BigInt>> sums = GetAccountingFieldsSum(filter, {"acctoutputoctets", "acctinputoctets"});
  if (!sums.ok()) {
    logging::Error("Can't get today traffic", {{"error", sums.status()}});
    return sums.status();
  }
  return (*sums)[1] + (*sums)[2];
}

absl::StatusOr<BigInt> AcctDao::GetAccountingEntriesDistinctUsernameCount(
    const std::string& ssid, const std::vector<std::string>& domains) const {
  Sql query("select uniq(lower(username)) from radacct ");
  query.Append(putAccountingFilterWithDomains(ssid, domains, false)).Add(kSinceMidnight);
  logging::Debug(query.text());
  if (!ssid.empty()) logging::Debug(absl::StrCat("ssid = ", ssid));

  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(query.text(), query.values());
  if (!row.ok()) {
    logging::Error("Can't get distinct username count from CH", {{"error", row.status()}});
    return row.status();
  }
  if (!row->has_value()) {
    logging::Debug("No rows in result set");
    return BigInt(0);
  }
  absl::StatusOr<std::string> text = (*row)->Text(0);
  return text.ok() ? SetStringToBigIntNotNull(*text) : BigInt(0);
}

absl::StatusOr<std::vector<BigInt>> AcctDao::GetGuestStatistics(const std::string& ssid) const {
  Sql filter = putAccountingFilterWithDomains(ssid, {}, true);
  filter.Add(kSinceMidnight);
  absl::StatusOr<std::vector<BigInt>> sums = GetAccountingFieldsSum(filter, {"acctinputoctets", "acctoutputoctets"});
  if (!sums.ok()) {
    logging::Error("Can't get guest statistics", {{"error", sums.status()}});
    return sums.status();
  }
  return sums;
}

}  // namespace dao
