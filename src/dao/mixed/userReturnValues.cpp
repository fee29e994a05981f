// The single figures about returning users.
#include <string>
#include <vector>

#include "dao/mixed/MixedDao.h"
#include "dao/mixed/userReturns.h"

namespace dao {

// The query yields one row per user, so counting rows counts users. Only a user's first session in
// the window is tested: one that starts too soon after registration leaves the user out, even if
// later sessions pass the gap.
absl::StatusOr<double> MixedDao::GetTotalUniqueUsersReturned(int64_t starttime, int64_t endtime,
                                                             const std::string& apDomain, const std::string& nasIP,
                                                             models::SsidType ssidtype,
                                                             int64_t returnPeriodS) const {
  absl::StatusOr<UserReturns> r = loadUserReturns(*this, kFirstSessionPerUser, starttime, endtime, apDomain, nasIP,
                                                  ssidtype, returnPeriodS, KeyForm::kNormalized);
  if (!r.ok()) return r.status();
  int64_t users = 0;
  for (const userReturnEntry& e : r->rows.rows()) {
    if (returns(e, r->registrations, returnPeriodS)) ++users;
  }
  return static_cast<double>(users);
}

// Sums the per-user figures of reducedCount. With three period groups, a user whose first start
// returns adds 3, and any other user adds 2.
absl::StatusOr<double> MixedDao::GetTotalUserReturn(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                    models::SsidType ssidtype, int64_t returnPeriodS) const {
  absl::StatusOr<UserReturns> r = loadUserReturns(*this, kGroupsPerUser, starttime, endtime, apDomain, "",
                                                  ssidtype, returnPeriodS, KeyForm::kNormalized);
  if (!r.ok()) return r.status();
  int64_t total = 0;
  for (size_t row = 0; row < r->rows.rows().size(); ++row) {
    const int64_t n = reducedCount(r->rows, row, r->registrations, returnPeriodS);
    // A user with a single group that does not return comes to 0 and adds nothing.
    if (n > 0) total += n;
  }
  return static_cast<double>(total);
}

// Here each period group is tested by its own first start, so an unregistered user adds nothing.
// The divisor is the number of dates with at least one returning group, not the days of the
// window: 5 returning groups on 2 dates give 2.5.
absl::StatusOr<double> MixedDao::GetAverageUserReturnPerDay(int64_t starttime, int64_t endtime,
                                                            const std::string& apDomain, models::SsidType ssidtype,
                                                            int64_t returnPeriodS) const {
  absl::StatusOr<UserReturns> r = loadUserReturns(*this, kGroupsByDate, starttime, endtime, apDomain, "", ssidtype,
                                                  returnPeriodS, KeyForm::kNormalized);
  if (!r.ok()) return r.status();
  // Labels are numbered from 0 without gaps, so a row's label indexes this vector directly.
  std::vector<bool> dated(r->rows.labelCount());  // dates with a returning group
  int64_t dates = 0;
  int64_t total = 0;
  for (const userReturnEntry& e : r->rows.rows()) {
    if (!returns(e, r->registrations, returnPeriodS)) continue;
    if (!dated[e.label]) {
      dated[e.label] = true;
      ++dates;
    }
    ++total;
  }
  // Without a returning group the division would be 0 by 0.
  if (dates == 0) return 0.0;
  return static_cast<double>(total) / static_cast<double>(dates);
}

}  // namespace dao
