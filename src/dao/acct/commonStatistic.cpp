// The common statistic of a period over radacct: eight counts and one aggregate row.
#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/seriesConditions.h"
#include "dao/acct/stringToBigInt.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"

namespace dao {
namespace {

constexpr SqlLiteral<0> kCommonAggregates =
    "select sum(acctinputoctets), sum(acctoutputoctets), toString(round(avg(acctinputoctets))), "
    "toString(round(avg(acctoutputoctets))), max(acctinputoctets), max(acctoutputoctets), "
    "min(acctinputoctets), min(acctoutputoctets), sum(acctsessiontime), min(acctsessiontime), "
    "max(acctsessiontime), toString(round(avg(acctsessiontime))), sum(inputpacketsdrop), "
    "sum(outputpacketsdrop), sum(inputbytesdrop), sum(outputbytesdrop), sum(outputpacketlost) from radacct ";
// Must equal the number of columns selected above. The reading loop runs to this number: too low
// and the last columns are dropped, too high and it asks for a column that the row does not have.
constexpr size_t kCommonAggregateCount = 17;

}  // namespace

absl::StatusOr<int64_t> AcctDao::commonStatCount(ListSizeTemplate sqlQuery, const Sql& field,
                                                 domains::Column timeColumn, const Sql& ending,
                                                 int64_t starttime, int64_t stoptime,
                                                 const std::vector<std::string>& domainsArray) const {
  Sql filter = commonStatisticFilter(timeColumn, starttime, stoptime, domainsArray);
  filter.Append(ending);
  return GetAccountingListSize(sqlQuery, field, filter);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatConnectionsCount(int64_t starttime, int64_t stoptime,
                                                               const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kCount, Sql(), "acctstarttime", Sql(), starttime, stoptime, domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatFinishedConnectionsCount(
    int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kCount, Sql(), "acctstoptime", Sql(), starttime, stoptime, domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatUsersCount(int64_t starttime, int64_t stoptime,
                                                         const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kUniq, Sql("lower(username), domain"), "acctstarttime", Sql(), starttime,
                         stoptime, domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatClientsCount(int64_t starttime, int64_t stoptime,
                                                           const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kUniq, Sql("callingstationid"), "acctstarttime", Sql(), starttime, stoptime,
                         domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatWrongTotalCount(int64_t starttime, int64_t stoptime,
                                                              const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kCount, Sql(), "acctstarttime",
                         Sql(" and (empty(callingstationid) or calledstationid like '' or nasipaddress like '') "),
                         starttime, stoptime, domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatWrongCallingstatidCount(
    int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kCount, Sql(), "acctstarttime", Sql(" and empty(callingstationid) "), starttime,
                         stoptime, domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatWrongCalledstatidCount(
    int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kCount, Sql(), "acctstarttime", Sql(" and calledstationid like '' "), starttime,
                         stoptime, domainsArray);
}

absl::StatusOr<int64_t> AcctDao::GetCommonStatWrongNasIPCount(int64_t starttime, int64_t stoptime,
                                                              const std::vector<std::string>& domainsArray) const {
  return commonStatCount(ListSizeTemplate::kCount, Sql(), "acctstarttime", Sql(" and nasipaddress like '' "), starttime,
                         stoptime, domainsArray);
}

absl::StatusOr<std::vector<BigInt>> AcctDao::GetAccountingCommonStatistic(
    int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const {
  Sql query(kCommonAggregates);
  query.Append(commonStatisticFilter("acctstarttime", starttime, stoptime, domainsArray));
  LogQuery(query.text(), query.values());

  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(query.text(), query.values());
  if (!row.ok()) {
    logging::Error("Can't get accounting common statistics", {{"error", row.status()}});
    return row.status();
  }
  std::vector<BigInt> values(kCommonAggregateCount);
  if (!row->has_value()) {
    logging::Debug("No rows in result set");
    return values;
  }
  for (size_t i = 0; i < kCommonAggregateCount; ++i) {
    absl::StatusOr<std::string> text = (*row)->Text(i);
    if (!text.ok()) {
      logging::Error("Can't get accounting common statistics", {{"error", text.status()}});
      return text.status();
    }
    values[i] = SetStringToBigIntNotNull(*text);
  }
  return values;
}

}  // namespace dao
