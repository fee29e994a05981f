// StatDao against a private MariaDB database, in a zone east of UTC (Novosibirsk, UTC+7 all
// year), so that a time bound or aligned in the wrong zone lands in another bucket, day or hour.
#include "dao/stat/StatDao.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/str_cat.h"
#include "db/mysql/pool.h"
#include "fixtures/support/mySqlFixture.h"
#include "gtest/gtest.h"
#include "support/testEnv.h"
#include "support/zoneScope.h"

namespace {

using dao::RadstatGroupColumn;
using fixtures::RadstatRow;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
// Wednesday 2021-03-10 00:00:00 in Novosibirsk.
constexpr int64_t kWed = 1615309200;

using Items = std::vector<std::pair<std::string, double>>;
using Points = std::vector<std::pair<int64_t, Items>>;

template <class List>
Items ToItems(const List& list) {
  Items out;
  for (const ItemGraphSingle& item : list) out.emplace_back(item.name(), item.value());
  return out;
}

Points ToPoints(const std::vector<StatisticItemArray>& series) {
  Points out;
  for (const StatisticItemArray& point : series) out.emplace_back(point.time(), ToItems(point.item()));
  return out;
}

// A registration created (and updated) at `at`; each test sets the columns it is about.
RadstatRow Created(int64_t at) {
  RadstatRow r;
  r.create_date = at;
  return r;
}

class StatDaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fixture = fixtures::MySqlFixture::Create("statdao");
    ASSERT_TRUE(fixture.ok()) << fixture.status();
    db_ = *std::move(fixture);
    dao_.DB = db_->pool();
  }

  // Set before any row is written and kept for every query of the test.
  testsupport::ZoneScope zone_{"Asia/Novosibirsk"};
  std::unique_ptr<fixtures::MySqlFixture> db_;
  dao::StatDao dao_;
};

TEST_F(StatDaoTest, SeriesCountsHalfOpenBucketsOnTheLocalDayGrid) {
  ASSERT_TRUE(db_->Insert({
      Created(kWed + 10 * kHour - 1),          // before the requested start
      Created(kWed + 10 * kHour),              // on the start
      Created(kWed + kDay - 1),                // last second of the first bucket
      Created(kWed + kDay),                    // on a bucket start
      Created(kWed + 2 * kDay + 6 * kHour - 1),
      Created(kWed + 2 * kDay + 6 * kHour),    // on the stop: outside
  }).ok());
  auto series = dao_.GetTotalRadstatUsersTimeStat(
      dao::WalkBuckets(kWed + 10 * kHour, kWed + 2 * kDay + 6 * kHour, kDay), "", "", models::kHotspot, false);
  ASSERT_TRUE(series.ok()) << series.status();
  const Points want = {
      {kWed + 10 * kHour, {{"", 2}}},
      {kWed + kDay, {{"", 1}}},
      {kWed + 2 * kDay, {{"", 1}}},
  };
  EXPECT_EQ(ToPoints(*series), want);
}

// The shared filter in the series and in both queries of the breakdown: one day, one bucket.
TEST_F(StatDaoTest, FiltersSelectTheSameRowsInSeriesBreakdownAndTotal) {
  const int64_t noon = kWed + 12 * kHour;
  auto row = [&](int ssidtype, const char* category, const char* apdomain, const char* nas) {
    RadstatRow r = Created(noon);
    r.apdomain = apdomain;
    r.nasipaddress = nas;
    r.ssidtype = ssidtype;
    r.category = category;
    r.dev_type = "phone";
    return r;
  };
  RadstatRow updatedOnly = row(0, "hotspot", "ap.a.example", "10.0.0.1");
  updatedOnly.create_date = noon - 2 * kDay;
  updatedOnly.user_update_date = noon;
  RadstatRow createdOnly = row(0, "hotspot", "ap.a.example", "10.0.0.1");
  createdOnly.user_update_date = noon + 2 * kDay;
  ASSERT_TRUE(db_->Insert({
      row(0, "hotspot", "ap.a.example", "10.0.0.1"),
      row(0, "bras", "a.example", "10.0.0.2"),
      row(0, "pms", "other.b.example", "10.1.0.1"),
      row(0, "voucher", "ap.a.example", "10.0.0.1"),  // a created hotspot user only when updated
      row(1, "hotspot", "ap.a.example", "10.0.0.1"),
      row(2, "hotspot", "a.example", "10.1.0.1"),
      updatedOnly,
      createdOnly,
  }).ok());

  struct Case {
    models::SsidType type;
    bool update;
    const char* apDomain;
    const char* nasIP;
    int want;
  };
  const Case cases[] = {
      {models::kHotspot, false, "", "", 4},  // hotspot, bras, pms; not the voucher
      {models::kHotspot, true, "", "", 5},   // every hotspot row updated that day
      {models::kEnterprise, false, "", "", 1},
      {models::kEquipment, true, "", "", 1},
      {models::kHotspot, true, ".a.example", "", 4},  // the domain and those below it
      {models::kHotspot, true, "a.example", "", 1},   // that domain alone
      {models::kHotspot, true, ".example", "", 5},    // a root with a dot: no filter
      {models::kHotspot, false, ".a.example", "10.0.0.1", 2},
      {models::kHotspot, true, "ap.a.example", "10.0.0.%", 3},
      {models::kHotspot, true, "", "10.1.%", 1},
      {models::kHotspot, true, "", "10.0.0.1' or '1'='1", 0},  // a quote is data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(absl::StrCat(c.type, c.update ? " updated" : " created", " ap=", c.apDomain, " nas=", c.nasIP));
    auto series = dao_.GetTotalRadstatUsersTimeStat(dao::WalkBuckets(kWed, kWed + kDay, kDay), c.apDomain, c.nasIP,
                                                    c.type, c.update);
    ASSERT_TRUE(series.ok()) << series.status();
    const Points want = {{kWed, {{"", c.want}}}};
    EXPECT_EQ(ToPoints(*series), want);

    auto breakdown = dao_.GetRadstatUsersGroupBy(kWed, kWed + kDay - 1, c.apDomain, c.nasIP,
                                                 RadstatGroupColumn::kDevType, c.type, c.update);
    ASSERT_TRUE(breakdown.ok()) << breakdown.status();
    EXPECT_EQ(breakdown->Total, std::to_string(c.want));
    const Items wantItems = c.want == 0 ? Items{} : Items{{"phone", c.want}};
    EXPECT_EQ(ToItems(breakdown->Items), wantItems);
  }
}

// A "%", "_" or backslash in an access-point domain is a character of the name, also in the
// pattern that selects the domains below it; decoys differ from a name where its wildcard is.
TEST_F(StatDaoTest, WildcardsInADomainNameAreItsCharacters) {
  const int64_t noon = kWed + 12 * kHour;
  std::vector<RadstatRow> rows;
  for (const char* apdomain : {"a_b.example", "sub.a_b.example", "axb.example", "sub.axb.example", "a%b.example",
                               "sub.a%b.example", "a-long-b.example", "sub.a-long-b.example", "a\\b.example",
                               "sub.a\\b.example", "a\\\\b.example"}) {
    RadstatRow r = Created(noon);
    r.apdomain = apdomain;
    rows.push_back(r);
  }
  ASSERT_TRUE(db_->Insert(rows).ok());
  const std::pair<const char*, int> cases[] = {
      {".a_b.example", 2}, {".a%b.example", 2}, {".a\\b.example", 2}, {"a%b.example", 1}, {".example", 11},
  };
  for (const auto& [apDomain, want] : cases) {
    SCOPED_TRACE(apDomain);
    auto series = dao_.GetTotalRadstatUsersTimeStat(dao::WalkBuckets(kWed, kWed + kDay, kDay), apDomain, "",
                                                    models::kHotspot, false);
    ASSERT_TRUE(series.ok()) << series.status();
    EXPECT_EQ(ToPoints(*series), (Points{{kWed, {{"", want}}}}));
  }
}

TEST_F(StatDaoTest, AuthTypeSeriesReportsTheFiveClassesAndEveryOtherNonEmptyType) {
  auto typed = [](int64_t created, int64_t updated, std::optional<std::string> type) {
    RadstatRow r = Created(created);
    r.user_update_date = updated;
    r.auth_type = std::move(type);
    return r;
  };
  const int64_t t = kWed + 9 * kHour;
  ASSERT_TRUE(db_->Insert({
      typed(t, t, "1"),
      typed(t + 60, t, "1"),
      typed(t, t, "7"),
      typed(t, t, "10"),
      typed(t, t, ""),            // counted nowhere
      typed(t, t, std::nullopt),  // counted nowhere
      typed(t - kDay, t + kHour, "3"),  // updated in the second bucket
  }).ok());
  const Items allZero = {{"0", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}};

  auto created = dao_.GetTotalAuthTypeTimeStat(dao::WalkBuckets(t, t + 2 * kHour, kHour), "", models::kHotspot, false);
  ASSERT_TRUE(created.ok()) << created.status();
  const Points wantCreated = {
      {t, {{"0", 0}, {"1", 2}, {"2", 0}, {"3", 0}, {"4", 0}, {"10", 1}, {"7", 1}}},
      {t + kHour, allZero},
  };
  EXPECT_EQ(ToPoints(*created), wantCreated);

  auto updated = dao_.GetTotalAuthTypeTimeStat(dao::WalkBuckets(t, t + 2 * kHour, kHour), "", models::kHotspot, true);
  ASSERT_TRUE(updated.ok()) << updated.status();
  const Points wantUpdated = {
      {t, {{"0", 0}, {"1", 2}, {"2", 0}, {"3", 0}, {"4", 0}, {"10", 1}, {"7", 1}}},
      {t + kHour, {{"0", 0}, {"1", 0}, {"2", 0}, {"3", 1}, {"4", 0}}},
  };
  EXPECT_EQ(ToPoints(*updated), wantUpdated);

  auto elsewhere =
      dao_.GetTotalAuthTypeTimeStat(dao::WalkBuckets(t, t + kHour, kHour), ".b.example", models::kHotspot, true);
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.status();
  EXPECT_EQ(ToPoints(*elsewhere), (Points{{t, allZero}}));
}

// Means over the local days (hours) that have rows; both ends of the range included.
TEST_F(StatDaoTest, WeekdayAndHourAveragesCountOnlyDaysWithRows) {
  const int64_t start = kWed + 9 * kHour + 10 * 60;  // Wed 09:10
  const int64_t nextWed = kWed + 7 * kDay;
  const int64_t end = nextWed + 9 * kHour + 30 * 60;  // the next Wed 09:30
  ASSERT_TRUE(db_->Insert({
      Created(start - 1),  // outside
      Created(start), Created(start), Created(kWed + 9 * kHour + 50 * 60),  // Wed 09h: 3
      Created(kWed + kDay + 14 * kHour), Created(kWed + kDay + 15 * kHour - 1),  // Thu 14h: 2
      Created(nextWed + 9 * kHour), Created(end),  // next Wed 09h: 2
      Created(end + 1),  // outside
  }).ok());
  // Bound as UTC texts, the range would run from 02:10 to 02:30 local and take other rows.
  auto weekdays = dao_.GetAverageRadstatUsersByDayOfWeek(start, end, "", "", models::kHotspot, false);
  ASSERT_TRUE(weekdays.ok()) << weekdays.status();
  Items days = ToItems(*weekdays);
  std::sort(days.begin(), days.end());
  EXPECT_EQ(days, (Items{{"4", 2.5}, {"5", 2}}));

  auto hours = dao_.GetAverageRadstatUsersByHourOfDay(start, end, "", "", models::kHotspot, false);
  ASSERT_TRUE(hours.ok()) << hours.status();
  Items byHour = ToItems(*hours);
  std::sort(byHour.begin(), byHour.end());
  EXPECT_EQ(byHour, (Items{{"14", 2}, {"9", 2.5}}));

  // Updates are counted by their own date; with the defaults both dates are equal, so one
  // update moved to Thursday 14h changes both answers.
  RadstatRow movedUpdate = Created(start - kDay);
  movedUpdate.user_update_date = kWed + kDay + 14 * kHour;
  ASSERT_TRUE(db_->Insert({movedUpdate}).ok());
  auto updatedDays = dao_.GetAverageRadstatUsersByDayOfWeek(start, end, "", "", models::kHotspot, true);
  auto updatedHours = dao_.GetAverageRadstatUsersByHourOfDay(start, end, "", "", models::kHotspot, true);
  ASSERT_TRUE(updatedDays.ok() && updatedHours.ok());
  days = ToItems(*updatedDays);
  byHour = ToItems(*updatedHours);
  std::sort(days.begin(), days.end());
  std::sort(byHour.begin(), byHour.end());
  EXPECT_EQ(days, (Items{{"4", 2.5}, {"5", 3}}));
  EXPECT_EQ(byHour, (Items{{"14", 3}, {"9", 2.5}}));
}

TEST_F(StatDaoTest, BreakdownSkipsNullValuesWhichStillCountInTheTotal) {
  const int64_t t = kWed + 12 * kHour;
  auto withOs = [&](const char* nas, std::optional<std::string> os) {
    RadstatRow r = Created(t);
    r.nasipaddress = nas;
    r.dev_os = std::move(os);
    return r;
  };
  ASSERT_TRUE(db_->Insert({
      withOs("10.0.0.1", "android"), withOs("10.0.0.1", "android"), withOs("10.0.0.1", "ios"),
      withOs("10.0.0.1", std::nullopt), withOs("10.9.9.9", "android"), withOs("10.9.9.9", std::nullopt),
  }).ok());
  auto all = dao_.GetRadstatUsersGroupBy(t, t, "", "", RadstatGroupColumn::kDevOs, models::kHotspot, false);
  ASSERT_TRUE(all.ok()) << all.status();
  EXPECT_EQ(all->Total, "6");
  Items items = ToItems(all->Items);
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (Items{{"android", 3}, {"ios", 1}}));

  auto nas = dao_.GetRadstatUsersGroupBy(t, t, "", "10.0.0.%", RadstatGroupColumn::kDevOs, models::kHotspot, false);
  ASSERT_TRUE(nas.ok()) << nas.status();
  EXPECT_EQ(nas->Total, "4");
  items = ToItems(nas->Items);
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (Items{{"android", 2}, {"ios", 1}}));
}

TEST_F(StatDaoTest, BreakdownGroupsByTheChosenColumn) {
  RadstatRow r = Created(kWed);
  r.auth_type = "a";
  r.dev_type = "t";
  r.dev_os = "o";
  r.dev_browser = "b";
  r.dev_vendor = "v";
  r.portal_lang = "l";
  ASSERT_TRUE(db_->Insert({r}).ok());
  const std::pair<RadstatGroupColumn, std::string> cases[] = {
      {RadstatGroupColumn::kDevType, "t"},    {RadstatGroupColumn::kDevOs, "o"},
      {RadstatGroupColumn::kDevBrowser, "b"}, {RadstatGroupColumn::kDevVendor, "v"},
      {RadstatGroupColumn::kPortalLang, "l"}, {RadstatGroupColumn::kAuthType, "a"},
  };
  for (const auto& [column, value] : cases) {
    auto r = dao_.GetRadstatUsersGroupBy(kWed, kWed, "", "", column, models::kHotspot, false);
    ASSERT_TRUE(r.ok()) << r.status();
    EXPECT_EQ(ToItems(r->Items), (Items{{value, 1}})) << value;
    EXPECT_EQ(r->Total, "1");
  }
}

// A DAO whose database cannot be reached: an operation that answers without error ran no query.
TEST(StatDaoWithoutServer, SeriesOverAnEmptyRangeRunNoQuery) {
  db::mysql::Settings settings;
  settings.connection_string = absl::StrCat("tcp(127.0.0.1:", testsupport::FreeLoopbackPort(), ")");
  auto pool = db::mysql::Pool::Open(settings);
  ASSERT_TRUE(pool.ok()) << pool.status();
  const dao::StatDao dao{*pool};
  for (const auto& [start, stop] : {std::pair<int64_t, int64_t>{kWed, kWed}, {kWed + 1, kWed}}) {
    auto users =
        dao.GetTotalRadstatUsersTimeStat(dao::WalkBuckets(start, stop, kHour), ".a.b", "10.%", models::kHotspot, false);
    ASSERT_TRUE(users.ok()) << users.status();
    EXPECT_TRUE(users->empty());
    auto auth = dao.GetTotalAuthTypeTimeStat(dao::WalkBuckets(start, stop, kHour), ".a.b", models::kHotspot, true);
    ASSERT_TRUE(auth.ok()) << auth.status();
    EXPECT_TRUE(auth->empty());
  }
  // The same DAO fails as soon as a query is due.
  EXPECT_FALSE(
      dao.GetTotalRadstatUsersTimeStat(dao::WalkBuckets(kWed, kWed + 1, kHour), "", "", models::kHotspot, false).ok());
  EXPECT_FALSE(dao.GetTotalAuthTypeTimeStat(dao::WalkBuckets(kWed, kWed + 1, kHour), "", models::kHotspot, false).ok());
}

TEST_F(StatDaoTest, DatabaseFailureComesBackUnchangedWithNoResult) {
  ASSERT_TRUE(db_->Insert({Created(kWed)}).ok());
  ASSERT_TRUE(db_->pool()->Query("DROP TABLE radstat", {}).ok());
  const std::function<absl::Status()> calls[] = {
      [&] {
        return dao_.GetTotalRadstatUsersTimeStat(dao::WalkBuckets(kWed, kWed + kDay, kHour), "", "", 0, false).status();
      },
      [&] { return dao_.GetTotalAuthTypeTimeStat(dao::WalkBuckets(kWed, kWed + kDay, kHour), "", 0, true).status(); },
      [&] { return dao_.GetAverageRadstatUsersByDayOfWeek(kWed, kWed + kDay, "", "", 0, false).status(); },
      [&] { return dao_.GetAverageRadstatUsersByHourOfDay(kWed, kWed + kDay, "", "", 0, true).status(); },
      [&] {
        return dao_.GetRadstatUsersGroupBy(kWed, kWed + kDay, "", "", RadstatGroupColumn::kDevOs, 0, false).status();
      },
  };
  for (const auto& call : calls) {
    const absl::Status s = call();
    EXPECT_EQ(s.code(), absl::StatusCode::kUnknown);
    EXPECT_NE(s.message().find("radstat' doesn't exist"), std::string::npos) << s.message();
  }
}

}  // namespace
