// The series of returning users, one point per bucket of the bucket walk.
#include <string>
#include <vector>

#include "dao/mixed/MixedDao.h"
#include "dao/mixed/registrationLookup.h"
#include "dao/mixed/userReturnQuery.h"
#include "dao/utils/interval.h"
#include "logging/logging.h"

namespace dao {
namespace {

// The bucket's value: a registered user counts all its groups, an unregistered one all but one.
int64_t bucketReturns(const UserReturnRows& rows, const Registrations& registrations) {
  int64_t sum = 0;
  for (const userReturnEntry& e : rows.rows()) {
    sum += registrations.Find(e.user).has_value() ? e.count : e.count - 1;
  }
  return sum;
}

StatisticItemArray point(int64_t time, int64_t value) {
  StatisticItemArray p;
  p.set_time(time);
  p.add_item()->set_value(static_cast<double>(value));
  return p;
}

}  // namespace

absl::StatusOr<std::vector<StatisticItemArray>> MixedDao::GetTotalUserReturnTimeStat(
    int64_t starttime, int64_t stoptime, int64_t step, const std::string& apDomain, models::SsidType ssidtype,
    int64_t returnPeriodS) const {
  const SessionFilter filter = sessionFilter(apDomain, "", ssidtype);
  const std::string sql = userReturnSql(kGroupsPerUser, filter.where, returnPeriodS);
  logging::Debug(sql);
  std::vector<StatisticItemArray> series;
  while (starttime < stoptime) {
    const int64_t periodStop = normalizeInterval(starttime, stoptime, step);
    absl::StatusOr<UserReturnRows> rows = readUserReturns(
        *ChDB, sql, kGroupsPerUser, sessionValues(starttime, periodStop - 1, filter), KeyForm::kNormalized);
    if (!rows.ok()) return rows.status();
    absl::StatusOr<Registrations> registrations = lookupRegistrations(*MysqlDB, *rows, KeyForm::kNormalized);
    if (!registrations.ok()) return registrations.status();
    series.push_back(point(starttime, bucketReturns(*rows, *registrations)));
    starttime = periodStop;
  }
  return series;
}

}  // namespace dao
