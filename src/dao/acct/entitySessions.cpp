// Individual accounting rows of a time window: a page ordered by start time, and on request
// the number of rows the filter takes.
#include "absl/strings/str_cat.h"
#include "base/statusMacros.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/entityFilters.h"
#include "dao/acct/entityRows.h"
#include "db/clickhouse/pool.h"
#include "db/common/callTasks.h"
#include "domains/domainsUtils.h"
#include "logging/logging.h"
#include "text/unicodeText.h"

namespace dao {
namespace {

// Sends up to two queries built from one filter, so that the total and the page always speak of
// the same rows. Each query is a task that fills its own field of one shared result, and an error
// from running them discards both. ReadSession takes columns by position, so its numbers and the
// select list of the page must change together; note that output octets (10) come before input
// octets (11).
absl::StatusOr<userSession> ReadSession(const db::clickhouse::Row& row) {
  userSession s;
  ASSIGN_OR_RETURN(s.username, row.Text(0));
  ASSIGN_OR_RETURN(s.userMac, row.Text(1));
  ASSIGN_OR_RETURN(s.userIp, row.Text(2));
  ASSIGN_OR_RETURN(s.apDomain, row.Text(3));
  ASSIGN_OR_RETURN(s.ssid, row.Text(4));
  ASSIGN_OR_RETURN(s.apMac, row.Text(5));
  ASSIGN_OR_RETURN(s.nasIp, row.Text(6));
  ASSIGN_OR_RETURN(s.startTime, row.Time(7));
  ASSIGN_OR_RETURN(s.endTime, row.Time(8));
  ASSIGN_OR_RETURN(s.sessionTime, row.Int64(9));
  ASSIGN_OR_RETURN(s.outputOctets, ReadSum(row, 10));
  ASSIGN_OR_RETURN(s.inputOctets, ReadSum(row, 11));
  return s;
}

}  // namespace

absl::StatusOr<UserSessions> AcctDao::RetrieveUserSessions(const std::string& username, const std::string& userMac,
                                                           const std::string& apDomain, const std::string& orderType,
                                                           int64_t startTime, int64_t endTime,
                                                           models::SsidType ssidType, uint32_t count,
                                                           uint32_t offset, bool queryTotal) const {
  const Sql filter = sessionsFilter(username, userMac, apDomain, startTime, endTime, ssidType);
  // The first 17 characters of the called station hold the MAC address: six pairs of digits and
  // five separators. Whatever follows them, such as an SSID, is cut off.
  Sql page(
      "SELECT username, callingstationid AS userMac, framedipaddress AS userIp, reverseUTF8(acctapdomain), "
      "acctssid, substring(calledstationid, 1, 17) AS apMac, nasipaddress AS nasIp, acctstarttime, "
      "acctstoptime, acctsessiontime, acctoutputoctets, acctinputoctets FROM radacct WHERE ");
  page.Append(filter).Add(" ORDER BY acctstarttime ");
  // Request text never reaches the statement: it only chooses between two fixed words. The match
  // is exact, so "desc" or an empty order sorts ascending.
  if (orderType == "DESC") {
    page.Add("DESC");
  } else {
    page.Add("ASC");
  }
  // The offset comes first in this form: offset 40 and count 20 give "LIMIT 40, 20", the rows 41
  // to 60.
  page.Add(" LIMIT ?, ?", offset, count);
  logging::Debug(page.text());

  // The count and the page need nothing of each other: side by side.
  UserSessions sessions;
  std::vector<db::CallTask> tasks;
  if (queryTotal) {
    // Writes `total` only, while the other task writes `items` only, so the two need no lock. Both
    // capture by reference, so the locals must outlive the run below.
    tasks.push_back([&]() -> absl::Status {
      Sql total("select count() from radacct where ");
      total.Append(filter);
      ASSIGN_OR_RETURN(std::optional<db::clickhouse::Row> row, DB->QueryRow(total.text(), total.values()));
      if (!row.has_value()) return absl::NotFoundError("No rows in result set");
      ASSIGN_OR_RETURN(sessions.total, row->UInt64(0));
      return absl::OkStatus();
    });
  }
  // A count of 0 asks for no rows and sends no page query, which lets a caller fetch the total
  // alone.
  if (count != 0) {
    tasks.push_back([&]() -> absl::Status {
      ASSIGN_OR_RETURN(db::clickhouse::Result rows, DB->Query(page.text(), page.values()));
      for (const db::clickhouse::Row& row : rows) {
        ASSIGN_OR_RETURN(userSession session, ReadSession(row));
        sessions.items.push_back(std::move(session));
      }
      return absl::OkStatus();
    });
  }
  RETURN_IF_ERROR(db::RunSideBySide(tasks, callQueryParallelism));
  return sessions;
}

}  // namespace dao
