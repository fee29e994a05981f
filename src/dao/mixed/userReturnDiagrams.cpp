// The diagrams about returning users.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "absl/strings/str_cat.h"
#include "dao/mixed/MixedDao.h"
#include "dao/mixed/userReturns.h"

namespace dao {
namespace {

ItemGraphSingle item(std::string name, double value) {
  ItemGraphSingle i;
  i.set_name(std::move(name));
  i.set_value(value);
  return i;
}

}  // namespace

// Counts returning groups per slot and, inside it, per period, then divides the slot's total by
// its number of periods. With 3 returns on one Monday and 1 on another, slot 1 gets 4 / 2 = 2; a
// Monday without returns has no entry and does not lower the average.
absl::StatusOr<std::vector<ItemGraphSingle>> MixedDao::getAverageUserReturnByPeriod(
    const UserReturnQuery& query, int64_t starttime, int64_t endtime, const std::string& apDomain,
    models::SsidType ssidtype, int64_t returnPeriodS) const {
  absl::StatusOr<UserReturns> r = loadUserReturns(*this, query, starttime, endtime, apDomain, "", ssidtype,
                                                  returnPeriodS, KeyForm::kNormalized);
  if (!r.ok()) return r.status();
  // The slot key stays a number until the items are built, so 10 sorts after 9; as text it would
  // come before.
  std::map<int32_t, std::map<uint32_t, int64_t>> counter;  // slot -> date or hour (numbered) -> returns
  for (const userReturnEntry& e : r->rows.rows()) {
    // Entries arise only from a return, so every inner map holds at least one period and the
    // division below never meets a zero size.
    if (returns(e, r->registrations, returnPeriodS)) ++counter[e.intid][e.label];
  }
  std::vector<ItemGraphSingle> items;
  items.reserve(counter.size());
  for (const auto& [slot, periods] : counter) {
    int64_t sum = 0;
    for (const auto& [period, n] : periods) sum += n;
    items.push_back(item(absl::StrCat(slot), static_cast<double>(sum) / static_cast<double>(periods.size())));
  }
  return items;
}

absl::StatusOr<std::vector<ItemGraphSingle>> MixedDao::GetAverageUserReturnByDayOfWeek(
    int64_t starttime, int64_t endtime, const std::string& apDomain, models::SsidType ssidtype,
    int64_t returnPeriodS) const {
  return getAverageUserReturnByPeriod(kGroupsByDayOfWeek, starttime, endtime, apDomain, ssidtype, returnPeriodS);
}

// An hour without returns yields no item, so the result can hold fewer than 24.
absl::StatusOr<std::vector<ItemGraphSingle>> MixedDao::GetAverageUserReturnByHourOfDay(
    int64_t starttime, int64_t endtime, const std::string& apDomain, models::SsidType ssidtype,
    int64_t returnPeriodS) const {
  return getAverageUserReturnByPeriod(kGroupsByHourOfDay, starttime, endtime, apDomain, ssidtype, returnPeriodS);
}

absl::StatusOr<std::vector<ItemGraphSingle>> MixedDao::GetUserReturnCountStat(int64_t starttime, int64_t endtime,
                                                                              const std::string& apDomain,
                                                                              models::SsidType ssidtype,
                                                                              int64_t returnPeriodS) const {
  absl::StatusOr<UserReturns> r = loadUserReturns(*this, kGroupsPerUser, starttime, endtime, apDomain, "",
                                                  ssidtype, returnPeriodS, KeyForm::kExact);
  if (!r.ok()) return r.status();
  std::map<int, int64_t> counter;  // class -> users
  // Seeding each class with zero makes it appear in the result even when no user falls into it.
  for (int c : kReturnCountClasses) counter[c] = 0;
  for (size_t row = 0; row < r->rows.rows().size(); ++row) {
    // A result of 0 or less means the user belongs to no class and is left out; a count of 7, for
    // example, adds one user to class 6.
    if (int c = returnCountClass(reducedCount(r->rows, row, r->registrations, returnPeriodS)); c > 0) {
      ++counter[c];
    }
  }
  std::vector<ItemGraphSingle> items;
  items.reserve(counter.size());
  for (const auto& [c, users] : counter) items.push_back(item(absl::StrCat(c), static_cast<double>(users)));
  return items;
}

// Tallies by label number first, then brings in the names for ordering. Counts a = 3, b = 3, c = 5
// come out as c, a, b.
absl::StatusOr<std::vector<ItemGraphSingle>> MixedDao::GetTopTotalUserReturnByApdomain(
    int64_t starttime, int64_t endtime, const std::string& apDomain, models::SsidType ssidtype,
    int64_t returnPeriodS) const {
  absl::StatusOr<UserReturns> r = loadUserReturns(*this, kGroupsByApDomain, starttime, endtime, apDomain, "",
                                                  ssidtype, returnPeriodS, KeyForm::kNormalized);
  if (!r.ok()) return r.status();
  // Indexed directly by an entry's label, so each label must be below labelCount().
  std::vector<int64_t> perLabel(r->rows.labelCount());  // access-point domain (numbered) -> returns
  for (const userReturnEntry& e : r->rows.rows()) {
    if (returns(e, r->registrations, returnPeriodS)) ++perLabel[e.label];
  }
  // The keys are views, so the text they point to must outlive this map; each name is copied into
  // its item before the rows go away.
  std::map<std::string_view, int64_t> counter;  // the domains with returns, by name
  for (uint32_t label = 0; label < perLabel.size(); ++label) {
    // emplace keeps the first count for a name, so the totals rely on each name having a single
    // number.
    if (perLabel[label] > 0) counter.emplace(r->rows.label(label), perLabel[label]);
  }
  std::vector<ItemGraphSingle> items;
  items.reserve(counter.size());
  for (const auto& [domain, n] : counter) items.push_back(item(std::string(domain), static_cast<double>(n)));
  // Stable over the name order of the map, so equal counts stay sorted by name.
  std::stable_sort(items.begin(), items.end(),
                   [](const ItemGraphSingle& a, const ItemGraphSingle& b) { return a.value() > b.value(); });
  return items;
}

}  // namespace dao
