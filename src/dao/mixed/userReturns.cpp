#include "dao/mixed/userReturns.h"

#include "logging/logging.h"

namespace dao {

absl::StatusOr<UserReturns> loadUserReturns(const MixedDao& dao, const UserReturnQuery& query, int64_t starttime,
                                            int64_t endtime, const std::string& apDomain, const std::string& nasIP,
                                            models::SsidType ssidtype, int64_t returnPeriodS, KeyForm form) {
  const SessionFilter filter = sessionFilter(apDomain, nasIP, ssidtype);
  const Sql sql = userReturnSql(query, filter.Where(starttime, endtime), returnPeriodS);
  logging::Debug(sql.text());
  absl::StatusOr<UserReturnRows> rows = readUserReturns(*dao.ChDB, sql, query, form);
  if (!rows.ok()) return rows.status();
  absl::StatusOr<Registrations> registrations = lookupRegistrations(*dao.MysqlDB, rows->users(), form, dao.registrationForm,
                                                                     dao.callQueryParallelism);
  if (!registrations.ok()) return registrations.status();
  return UserReturns{*std::move(rows), *std::move(registrations)};
}

bool returns(const userReturnEntry& e, const Registrations& registrations, int64_t returnPeriodS) {
  const std::optional<int64_t> registered = registrations.Find(e.user);
  // A gap of exactly the return period counts. Times are signed 64-bit, so a session before the
  // registration gives a negative gap instead of wrapping round.
  return registered.has_value() && e.time() - *registered >= returnPeriodS;
}

int64_t reducedCount(const UserReturnRows& rows, size_t row, const Registrations& registrations,
                     int64_t returnPeriodS) {
  const int64_t count = rows.count(row);
  // Only the first group is tested; later ones count untested, even for an unregistered user.
  return returns(rows.rows()[row], registrations, returnPeriodS) ? count : count - 1;
}

int returnCountClass(int64_t returnsCount) {
  // Relies on the classes running from largest to smallest: 7 passes over 21 and 11 and stops at
  // 6.
  for (int c : kReturnCountClasses) {
    if (returnsCount >= c) return c;
  }
  return 0;
}

}  // namespace dao
