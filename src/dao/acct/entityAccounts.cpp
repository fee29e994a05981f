// Usage per user account (a lower-cased user name within a user domain): the totals and
// devices of one account, and a sorted page of the accounts matching a pattern with their
// number.
#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "logging/logging.h"
#include "text/unicodeText.h"

namespace dao {
namespace {

constexpr char kNoRows[] = "No rows in result set";
// ReadTotals reads these columns by position, so the order here and the order there must change
// together.
constexpr SqlLiteral<0> kTotals =
    "sum(acctinputoctets), sum(acctoutputoctets), sum(acctsessiontime), sum(outputpacketlost), count()";

// The five columns of kTotals, from column `first` on.
absl::Status ReadTotals(const db::clickhouse::Row& row, size_t first, AccountStat& stat) {
  // The first column that fails ends the reading and leaves the later fields unset, so callers
  // return the error and drop the half-filled object.
  ASSIGN_OR_RETURN(stat.inputOctets, ReadSum(row, first));
  ASSIGN_OR_RETURN(stat.outputOctets, ReadSum(row, first + 1));
  ASSIGN_OR_RETURN(stat.sessionTime, ReadSum(row, first + 2));
  ASSIGN_OR_RETURN(stat.outputPacketLost, ReadSum(row, first + 3));
  ASSIGN_OR_RETURN(stat.sessionCount, row.Int64(first + 4));
  return absl::OkStatus();
}

// The name and domain take columns 0 and 1, so the totals start at 2 and the session count is
// column 6. The select list of GetRadiusUserStatsticsOnlyRadacct must keep this layout.
absl::StatusOr<AccountStat> ReadListedAccount(const db::clickhouse::Row& row) {
  AccountStat stat;
  ASSIGN_OR_RETURN(stat.username, row.Text(0));
  ASSIGN_OR_RETURN(stat.domain, row.Text(1));
  RETURN_IF_ERROR(ReadTotals(row, 2, stat));
  return stat;
}

}  // namespace

// The result carries the name and domain exactly as the caller gave them, although the filter
// compares the name in lower case. Only the branch without a row returns an object with neither
// set.
absl::StatusOr<AccountStat> AcctDao::GetRadiusUserAccountStatistics(int64_t starttime, int64_t stoptime,
                                                                    const NameDomain& account) const {
  Sql query("select ");
  query.Add(kTotals).Add(" from radacct").Append(singleAccountFilter(account.name(), account.domain(), starttime, stoptime));
  logging::Debug(query.text());
  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(query.text(), query.values());
  if (row.ok() && !row->has_value()) {
    logging::Debug(kNoRows);
    return AccountStat{};
  }
  AccountStat stat;
  stat.username = account.name();
  stat.domain = account.domain();
  // The case without a row has already returned, so a successful query holds one here: the first
  // star opens the status, the second the optional.
  absl::Status read = row.ok() ? ReadTotals(**row, 0, stat) : row.status();
  if (!read.ok()) {
    logging::Error("Can't get radius user account statistics", {{"error", read}});
    return read;
  }
  return stat;
}

// The account's username and domain must be set beforehand, since they select the sessions.
absl::Status AcctDao::FillRadiusUserAccountMACs(AccountStat& account, int64_t starttime, int64_t stoptime) const {
  Sql query("select distinct callingstationid from radacct");
  query.Append(singleAccountFilter(account.username, account.domain, starttime, stoptime));
  logging::Debug(query.text());
  absl::StatusOr<db::clickhouse::Result> rows = DB->Query(query.text(), query.values());
  if (!rows.ok()) {
    logging::Error("Can't make query", {{"error", rows.status()}});
    return rows.status();
  }
  absl::StatusOr<std::vector<std::string>> macs =
      ReadEveryRow(*rows, [](const db::clickhouse::Row& row) { return row.Text(0); },
                   "Can't fill radius user account MACs");
  if (!macs.ok()) return macs.status();
  // Devices are added after those already present, so a second call for the same account repeats
  // them. Nothing is inserted until all rows have been read, so a failure leaves the account
  // unchanged.
  account.mac.insert(account.mac.end(), macs->begin(), macs->end());
  return absl::OkStatus();
}

// Counts accounts, not sessions: the inner query makes one row per lower-cased name and domain,
// and the outer one counts those rows. Sessions of "Bob" and "bob" in one domain and "bob" in
// another give 2.
absl::StatusOr<uint64_t> AcctDao::GetAccountingListSizeAsLong(const std::string& username, const std::string& domain,
                                                              int64_t starttime, int64_t stoptime) const {
  Sql query("select count(*) from(select lower(username) from radacct ");
  // An empty name, an empty domain and a time bound of zero or less each add no condition. With
  // none left there is no where clause, and the whole table is counted.
  query.Append(buildAccountingListWhereCause(username, domain, starttime, stoptime));
  query.Add(" group by lower(username), domain) as rows");
  logging::Debug(query.text());
  absl::StatusOr<std::optional<db::clickhouse::Row>> row = DB->QueryRow(query.text(), query.values());
  if (row.ok() && !row->has_value()) {
    logging::Debug(kNoRows);
    return 0;
  }
  absl::StatusOr<uint64_t> size = row.ok() ? (*row)->UInt64(0) : row.status();
  if (!size.ok()) {
    logging::Error("Can't get accounting list size", {{"error", size.status()}});
    return size.status();
  }
  return size;
}

// Domains are stored reversed, so the select list turns them back: a stored "b.a" is returned as
// "a.b". That readable form is also what FillRadiusUserAccountMACs needs, because its filter
// reverses the domain again.
absl::StatusOr<std::vector<AccountStat>> AcctDao::GetRadiusUserStatsticsOnlyRadacct(
    const std::string& username, const std::string& domain, int64_t starttime, int64_t stoptime,
    const OrderLimit* cause) const {
  Sql query("select lower(username), reverseUTF8(domain), ");
  query.Add(kTotals).Add(" from radacct ").Append(accountingListFilter(username, domain, starttime, stoptime));
  query.Add(" group by lower(username), domain");
  // The ordering text has to follow the grouping. Without a cause the list is complete and in
  // whatever order the database returns it.
  if (cause != nullptr) query.Append(cause->OrderCause);
  logging::Debug(query.text());
  absl::StatusOr<db::clickhouse::Result> rows = DB->Query(query.text(), query.values());
  if (!rows.ok()) {
    logging::Error("Can't make query", {{"error", rows.status()}});
    return rows.status();
  }
  return ReadEveryRow(*rows, ReadListedAccount, "Can't get radius user statistics");
}

}  // namespace dao
