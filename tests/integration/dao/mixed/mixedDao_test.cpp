// MixedDao against a private ClickHouse and a private MariaDB database, in a zone east of UTC
// (Novosibirsk, UTC+7 all year): radstat keeps wall-clock times of that zone and radacct
// instants, so a registration read in the wrong zone moves by seven hours against the sessions.
// ClickHouse itself runs in UTC: weekdays, hours and dates of the diagrams are UTC ones.
#include "dao/mixed/MixedDao.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/str_cat.h"
#include "dao/mixed/registrationLookup.h"
#include "dao/utils/localTime.h"
#include "db/clickhouse/pool.h"
#include "db/mysql/pool.h"
#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"
#include "gtest/gtest.h"
#include "logging/logging.h"
#include "support/capturingSink.h"
#include "support/testEnv.h"
#include "support/zoneScope.h"

namespace {

using fixtures::AcctRow;
using fixtures::RadstatRow;

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
// Monday 2021-03-01 00:00:00 in Novosibirsk (17:00 UTC the day before).
constexpr int64_t kMar1 = 1614531600;

// A wall-clock time of March 2021 in Novosibirsk.
constexpr int64_t At(int day, int hour, int minute = 0) {
  return kMar1 + (day - 1) * kDay + hour * kHour + minute * kMinute;
}
constexpr int64_t kFrom = At(1, 0);
constexpr int64_t kTo = At(31, 23, 59);

using Items = std::vector<std::pair<std::string, double>>;

Items ToItems(const std::vector<ItemGraphSingle>& list) {
  Items out;
  for (const ItemGraphSingle& i : list) out.emplace_back(i.name(), i.value());
  return out;
}

// The seven classes of the return-count diagram, with the given counts and 0 elsewhere.
Items Classes(std::vector<std::pair<std::string, double>> nonZero) {
  Items out;
  for (const char* c : {"1", "2", "3", "4", "6", "11", "21"}) {
    double v = 0;
    for (const auto& [name, n] : nonZero) {
      if (name == c) v = n;
    }
    out.emplace_back(c, v);
  }
  return out;
}

using Points = std::vector<std::pair<int64_t, double>>;

Points ToPoints(const std::vector<StatisticItemArray>& series) {
  Points out;
  for (const StatisticItemArray& p : series) {
    EXPECT_EQ(p.item_size(), 1) << p.time();
    if (p.item_size() != 1) continue;
    EXPECT_EQ(p.item(0).name(), "");
    out.emplace_back(p.time(), p.item(0).value());
  }
  return out;
}

AcctRow Session(std::string username, int64_t start, std::string apdomain = "ap.a.example") {
  return AcctRow{.username = std::move(username), .acctstarttime = start, .acctapdomain = std::move(apdomain)};
}

RadstatRow Registration(std::string username, int64_t created) {
  RadstatRow row;
  row.username = std::move(username);
  row.create_date = created;
  return row;
}

// Every answer of the dao over one window, the series as a single bucket; the defaults are
// the answers without any return.
struct Answers {
  double unique = 0;
  double total = 0;
  double perDay = 0;
  Items byDayOfWeek = {};
  Items byHourOfDay = {};
  Items classes = Classes({});
  Items top = {};
  Points series = {};

  bool operator==(const Answers&) const = default;
};

void PrintTo(const Answers& a, std::ostream* os) {
  auto items = [os](const char* name, const Items& list) {
    *os << " " << name << "=[";
    for (const auto& [n, v] : list) *os << " " << n << ":" << v;
    *os << " ]";
  };
  *os << "unique=" << a.unique << " total=" << a.total << " perDay=" << a.perDay;
  items("byDayOfWeek", a.byDayOfWeek);
  items("byHourOfDay", a.byHourOfDay);
  items("classes", a.classes);
  items("top", a.top);
  *os << " series=[";
  for (const auto& [t, v] : a.series) *os << " " << t << ":" << v;
  *os << " ]";
}

// Takes over the process's log outputs at debug level for one scope.
class DebugLogCapture {
 public:
  DebugLogCapture() : outputs_(logging::CurrentOutputs()), level_(logging::GetLevel()) {
    logging::SetLevel(logging::Level::kDebug);
    logging::SetSinks({sink});
  }
  ~DebugLogCapture() {
    logging::SetOutputs(outputs_);
    logging::SetLevel(level_);
  }

  // The number of users in each registration query logged, in order.
  std::vector<size_t> RegistrationChunks() {
    std::vector<size_t> chunks;
    for (const std::string& m : sink->Messages(logging::Level::kDebug)) {
      if (m.rfind("SELECT username, userdomain, create_date FROM radstat", 0) != 0) continue;
      size_t pairs = 0;
      for (size_t at = m.find("(?, ?)"); at != std::string::npos; at = m.find("(?, ?)", at + 1)) ++pairs;
      chunks.push_back(pairs);
    }
    return chunks;
  }

  std::shared_ptr<testsupport::CapturingSink> sink = std::make_shared<testsupport::CapturingSink>();

 private:
  logging::Outputs outputs_;
  logging::Level level_;
};

class MixedDaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ch = fixtures::ClickHouseFixture::Create("mixed");
    ASSERT_TRUE(ch.ok()) << ch.status();
    ch_ = *std::move(ch);
    auto my = fixtures::MySqlFixture::Create("mixed");
    ASSERT_TRUE(my.ok()) << my.status();
    my_ = *std::move(my);
    dao_.ChDB = ch_->sharedPool();
    dao_.MysqlDB = my_->pool();
  }

  void Sessions(const std::vector<AcctRow>& rows) { ASSERT_TRUE(ch_->Insert(rows).ok()); }
  // Users "user0" to "user<n-1>", one session each at `start`.
  void BulkSessions(int n, int64_t start) {
    ASSERT_TRUE(ch_->pool()
                    .Query("INSERT INTO radacct (acctsessionid, username, domain, acctssid, ssidtype, acctstarttime, "
                           "acctstoptime, acctsessiontime, acctinputoctets, acctoutputoctets, outputpacketlost, "
                           "inputpacketsdrop, outputpacketsdrop, inputbytesdrop, outputbytesdrop, callingstationid, "
                           "calledstationid, framedipaddress, nasipaddress, acctapid, acctapdomain) "
                           "SELECT 'bulk', concat('user', toString(number)), reverseUTF8('a.example'), 'Guest-WiFi', "
                           "toInt8(0), toDateTime(?), toDateTime(?), toUInt64(60), toUInt64(0), toUInt64(0), "
                           "toUInt64(0), toUInt64(0), toUInt64(0), toUInt64(0), toUInt64(0), '', '', '', "
                           "'192.168.0.1', NULL, reverseUTF8('ap.a.example') FROM numbers(?)",
                           {start, start + kHour, int64_t{n}})
                    .ok());
  }
  // Registrations of every `every`-th of "user0" to "user<n-1>", at `created`.
  void BulkRegistrations(int n, int every, int64_t created) {
    std::string sql = "INSERT INTO radstat (username, userdomain, create_date, user_update_date) VALUES ";
    db::BoundValues values;
    const std::string text = dao::LocalDateTimeText(created);
    for (int i = 0; i < n; i += every) {
      absl::StrAppend(&sql, i == 0 ? "" : ",", "(?, 'elpmaxe.a', ?, ?)");
      values.insert(values.end(), {absl::StrCat("user", i), text, text});
    }
    ASSERT_TRUE(my_->pool()->Query(sql, values).ok());
  }
  void MySql(const std::string& sql, const db::BoundValues& values = {}) {
    auto done = my_->pool()->Query(sql, values);
    ASSERT_TRUE(done.ok()) << done.status() << " " << sql;
  }
  void Registrations(const std::vector<RadstatRow>& rows) { ASSERT_TRUE(my_->Insert(rows).ok()); }

  Answers All(int64_t period) {
    const std::string apDomain;
    Answers a;
    auto unique = dao_.GetTotalUniqueUsersReturned(kFrom, kTo, apDomain, "", models::kHotspot, period);
    auto total = dao_.GetTotalUserReturn(kFrom, kTo, apDomain, models::kHotspot, period);
    auto perDay = dao_.GetAverageUserReturnPerDay(kFrom, kTo, apDomain, models::kHotspot, period);
    auto byDay = dao_.GetAverageUserReturnByDayOfWeek(kFrom, kTo, apDomain, models::kHotspot, period);
    auto byHour = dao_.GetAverageUserReturnByHourOfDay(kFrom, kTo, apDomain, models::kHotspot, period);
    auto classes = dao_.GetUserReturnCountStat(kFrom, kTo, apDomain, models::kHotspot, period);
    auto top = dao_.GetTopTotalUserReturnByApdomain(kFrom, kTo, apDomain, models::kHotspot, period);
    // A step longer than the window: one bucket from its start.
    auto series = dao_.GetTotalUserReturnTimeStat(dao::WalkBuckets(kFrom, kTo + 1, 400 * kDay), apDomain,
                                                  models::kHotspot, period);
    EXPECT_TRUE(unique.ok()) << unique.status();
    EXPECT_TRUE(total.ok()) << total.status();
    EXPECT_TRUE(perDay.ok()) << perDay.status();
    EXPECT_TRUE(byDay.ok()) << byDay.status();
    EXPECT_TRUE(byHour.ok()) << byHour.status();
    EXPECT_TRUE(classes.ok()) << classes.status();
    EXPECT_TRUE(top.ok()) << top.status();
    EXPECT_TRUE(series.ok()) << series.status();
    if (unique.ok()) a.unique = *unique;
    if (total.ok()) a.total = *total;
    if (perDay.ok()) a.perDay = *perDay;
    if (byDay.ok()) a.byDayOfWeek = ToItems(*byDay);
    if (byHour.ok()) a.byHourOfDay = ToItems(*byHour);
    if (classes.ok()) a.classes = ToItems(*classes);
    if (top.ok()) a.top = ToItems(*top);
    if (series.ok()) a.series = ToPoints(*series);
    return a;
  }

  // Set before any row is written and kept for every query of the test.
  testsupport::ZoneScope zone_{"Asia/Novosibirsk"};
  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  std::unique_ptr<fixtures::MySqlFixture> my_;
  dao::MixedDao dao_;
};

TEST_F(MixedDaoTest, AGroupReturnsOnlyAFullPeriodAfterRegistration) {
  Registrations({Registration("anna", At(1, 10))});
  // 14:00 in Novosibirsk is 07:00 UTC; 10 March is a Wednesday.
  Sessions({Session("anna", At(1, 14)), Session("anna", At(10, 14))});
  EXPECT_EQ(All(kDay), (Answers{.unique = 0,  // only the first session in the window is tested
                                 .total = 1,
                                 .perDay = 1,
                                 .byDayOfWeek = {{"3", 1}},
                                 .byHourOfDay = {{"7", 1}},
                                 .classes = Classes({{"1", 1}}),
                                 .top = {{"ap.a.example", 1}},
                                 // The series counts every group of a registered user.
                                 .series = {{kFrom, 2}}}));
}

TEST_F(MixedDaoTest, RegistrationAndSessionAreComparedAsInstants) {
  const int64_t registered = At(1, 10);
  Registrations({Registration("below", registered), Registration("exact", registered),
                 Registration("before", registered)});
  Sessions({Session("below", registered + kDay - 1), Session("exact", registered + kDay),
            Session("before", registered - kHour)});
  struct Case {
    int64_t period;
    double unique;
  };
  for (const Case& c : {Case{kDay, 1}, Case{0, 2}}) {
    auto unique = dao_.GetTotalUniqueUsersReturned(kFrom, kTo, "", "", models::kHotspot, c.period);
    ASSERT_TRUE(unique.ok()) << unique.status();
    EXPECT_EQ(*unique, c.unique) << "period " << c.period;
  }
}

TEST_F(MixedDaoTest, UnregisteredUserCountsItsGroupsButOne) {
  Sessions({Session("bob", At(1, 14)), Session("bob", At(10, 14)), Session("bob", At(10, 16))});
  EXPECT_EQ(All(kDay), (Answers{.total = 1, .classes = Classes({{"1", 1}}), .series = {{kFrom, 1}}}));
}

TEST_F(MixedDaoTest, TheEarliestOfSeveralRegistrationsDecides) {
  Registrations({Registration("cara", At(9, 10)), Registration("cara", At(1, 10)),
                 Registration("cara", At(9, 12))});
  Sessions({Session("cara", At(10, 8))});  // 22 hours after the later registrations
  auto unique = dao_.GetTotalUniqueUsersReturned(kFrom, kTo, "", "", models::kHotspot, kDay);
  ASSERT_TRUE(unique.ok()) << unique.status();
  EXPECT_EQ(*unique, 1);
}

TEST_F(MixedDaoTest, UsersMatchWhateverTheirBlanksAndCaseButCountClassesMatchExactly) {
  Registrations({Registration("Mixed ", At(1, 10)), Registration("a|b", At(1, 10))});
  // A date that is no calendar instant: registered at an unknown, early time.
  ASSERT_TRUE(my_->pool()
                  ->Query("INSERT INTO radstat (username, userdomain, create_date, user_update_date) "
                          "VALUES (?, 'elpmaxe.a', '0000-00-00 00:00:00', '0000-00-00 00:00:00')",
                          {std::string("zero")})
                  .ok());
  Sessions({Session("mixed", At(10, 14)), Session("a|b", At(10, 14)), Session("zero", At(10, 14))});
  const Answers a = All(kDay);
  EXPECT_EQ(a.unique, 3);
  EXPECT_EQ(a.total, 3);
  // "mixed" is not "Mixed ": unregistered here, so its one group is no return.
  EXPECT_EQ(a.classes, Classes({{"1", 2}}));
}

TEST_F(MixedDaoTest, AveragesCountOnlyDatesAndHoursWithReturns) {
  for (const char* u : {"u1", "u2", "u3", "u4"}) Registrations({Registration(u, At(1, 10))});
  Registrations({Registration("late", At(18, 10))});
  // Wednesday 10 March: three returns, Wednesday 17 March: one; all at 07:xx UTC. The late
  // user's group on Thursday 18 March does not return and adds no date.
  Sessions({Session("u1", At(10, 14, 5)), Session("u2", At(10, 14, 10)), Session("u3", At(10, 14, 15)),
            Session("u4", At(17, 14, 20)), Session("late", At(18, 14))});
  const Answers a = All(kDay);
  EXPECT_EQ(a.perDay, 2);
  EXPECT_EQ(a.byDayOfWeek, (Items{{"3", 2}}));
  EXPECT_EQ(a.byHourOfDay, (Items{{"7", 2}}));
  EXPECT_EQ(a.top, (Items{{"ap.a.example", 4}}));
}

TEST_F(MixedDaoTest, TopCountsAReturnForEveryAccessPointDomainItUsed) {
  Registrations({Registration("u1", At(1, 10)), Registration("u2", At(1, 10))});
  Sessions({Session("u1", At(10, 14), "ap1.a.example"), Session("u1", At(10, 15), "ap2.a.example"),
            Session("u2", At(10, 14), "ap2.a.example")});
  const Answers a = All(kDay);
  EXPECT_EQ(a.top, (Items{{"ap2.a.example", 2}, {"ap1.a.example", 1}}));
  EXPECT_EQ(a.total, 2);  // per user the domains are one group
}

TEST_F(MixedDaoTest, CountClassesOfReducedCounts) {
  // Groups of one hour; sessions five minutes past the hour stay clear of the groups' edges.
  auto hourly = [this](const std::string& user, int groups) {
    std::vector<AcctRow> rows;
    for (int i = 0; i < groups; ++i) rows.push_back(Session(user, At(10, 0, 5) + i * kHour));
    Sessions(rows);
  };
  for (const char* u : {"r1", "r5", "r30"}) Registrations({Registration(u, At(1, 10))});
  hourly("r1", 1);
  hourly("r5", 5);
  hourly("r30", 30);
  hourly("none", 1);  // unregistered: 0 returns
  const Answers a = All(kHour);
  EXPECT_EQ(a.classes, Classes({{"1", 1}, {"4", 1}, {"21", 1}}));
  EXPECT_EQ(a.total, 36);
}

TEST_F(MixedDaoTest, FiltersSelectTheSessions) {
  Registrations({Registration("u", At(1, 10)), Registration("enterprise", At(1, 10)),
                 Registration("elsewhere", At(1, 10)), Registration("othernas", At(1, 10)),
                 Registration("early", At(1, 10)), Registration("last", At(1, 10))});
  Sessions({Session("u", At(10, 14), "ap.hotel.a.example"),
            AcctRow{.username = "enterprise", .ssidtype = 1, .acctstarttime = At(10, 14)},
            Session("elsewhere", At(10, 14), "ap.b.example"),
            AcctRow{.username = "othernas", .acctstarttime = At(10, 14), .nasipaddress = "10.9.9.9"},
            Session("early", kFrom - 1), Session("last", kTo)});
  struct Case {
    std::string apDomain, nasIP;
    models::SsidType ssidtype;
    double unique;
  };
  const Case cases[] = {
      {"", "", models::kHotspot, 4},  // u, elsewhere, othernas and the session on the window's end
      {"", "", models::kEnterprise, 1},
      {".a.example", "", models::kHotspot, 3},
      {"ap.hotel.a.example", "", models::kHotspot, 1},
      {"", "192.168.%", models::kHotspot, 3},
      {"", "10.9.9.9", models::kHotspot, 1},
  };
  for (const Case& c : cases) {
    auto unique = dao_.GetTotalUniqueUsersReturned(kFrom, kTo, c.apDomain, c.nasIP, c.ssidtype, kDay);
    ASSERT_TRUE(unique.ok()) << unique.status();
    EXPECT_EQ(*unique, c.unique) << c.apDomain << "|" << c.nasIP << "|" << c.ssidtype;
  }
}

TEST_F(MixedDaoTest, SeriesCountsGroupsPerBucketOfTheLocalDayGrid) {
  // Registered half an hour before its first session: the series does not compare the times.
  Registrations({Registration("reg", At(10, 8, 30)), Registration("edge", At(1, 10))});
  Sessions({Session("reg", At(10, 9)), Session("reg", At(10, 11)),
            // On the second bucket's start, so in it alone.
            Session("edge", At(11, 0)), Session("edge", At(11, 2)),
            Session("none", At(12, 1)), Session("none", At(12, 3)), Session("none", At(12, 5)),
            Session("none", At(12, 7))});
  struct Case {
    int64_t step;
    Points want;
  };
  const Case cases[] = {
      {kDay, {{At(10, 0), 2}, {At(11, 0), 2}, {At(12, 0), 3}, {At(13, 0), 0}}},
      {0, {{At(10, 0), 7}}},  // no walkable step: the range is one bucket
  };
  for (const Case& c : cases) {
    auto series =
        dao_.GetTotalUserReturnTimeStat(dao::WalkBuckets(At(10, 0), At(14, 0), c.step), "", models::kHotspot, kHour);
    ASSERT_TRUE(series.ok()) << series.status();
    EXPECT_EQ(ToPoints(*series), c.want) << "step " << c.step;
  }
}

TEST_F(MixedDaoTest, ZeroPeriodMakesOneGroupPerUserNegativeReturnsEveryGroup) {
  Registrations({Registration("anna", At(1, 10))});
  // Monday 1 March and Wednesday 10 March, both at 07:00 UTC.
  Sessions({Session("anna", At(1, 14)), Session("anna", At(10, 14))});
  // ClickHouse divides by 0 into inf: all of a user's sessions are one group, which returns
  // once it starts at or after the registration.
  EXPECT_EQ(All(0), (Answers{.unique = 1,
                             .total = 1,
                             .perDay = 1,
                             .byDayOfWeek = {{"1", 1}},
                             .byHourOfDay = {{"7", 1}},
                             .classes = Classes({{"1", 1}}),
                             .top = {{"ap.a.example", 1}},
                             .series = {{kFrom, 1}}}));
  // Groups as wide as the absolute period, every one of them far enough from the registration.
  EXPECT_EQ(All(-kDay), (Answers{.unique = 1,
                                 .total = 2,
                                 .perDay = 1,
                                 .byDayOfWeek = {{"1", 1}, {"3", 1}},
                                 .byHourOfDay = {{"7", 1}},
                                 .classes = Classes({{"2", 1}}),
                                 .top = {{"ap.a.example", 2}},
                                 .series = {{kFrom, 2}}}));
}

TEST_F(MixedDaoTest, RegistrationsAreLookedUpInChunksOf1000UsersOrJoinedAtOnce) {
  constexpr int kUsers = 2500;
  BulkSessions(kUsers, At(10, 14));
  BulkRegistrations(kUsers, 1, At(1, 10));
  dao_.registrationForm = dao::RegistrationForm::kInList;
  {
    DebugLogCapture log;
    auto unique = dao_.GetTotalUniqueUsersReturned(kFrom, kTo, "", "", models::kHotspot, kDay);
    ASSERT_TRUE(unique.ok()) << unique.status();
    EXPECT_EQ(*unique, kUsers);  // every chunk's registrations were read
    EXPECT_EQ(log.RegistrationChunks(), (std::vector<size_t>{1000, 1000, 500}));
  }
  dao_.registrationForm = dao::RegistrationForm::kJoin;
  DebugLogCapture log;
  auto unique = dao_.GetTotalUniqueUsersReturned(kFrom, kTo, "", "", models::kHotspot, kDay);
  ASSERT_TRUE(unique.ok()) << unique.status();
  EXPECT_EQ(*unique, kUsers);
  EXPECT_EQ(log.RegistrationChunks(), std::vector<size_t>{});
  size_t joins = 0;
  for (const std::string& m : log.sink->Messages(logging::Level::kDebug)) {
    if (m.rfind("SELECT r.username, r.userdomain, r.create_date FROM json_table(", 0) == 0) ++joins;
  }
  EXPECT_EQ(joins, 1u);
}

// The two lookups send the same users and must get the same radstat rows back: radstat's
// collation decides, whichever it is. Rows differ only in case, trailing and leading blanks,
// accents and script.
TEST_F(MixedDaoTest, JoinAndInListFindTheSameRowsUnderEveryCollation) {
  const std::vector<std::string> stored = {"Mixed ", "mixed", "MIXED", "\xC3\xA9mile", "emile", " lead", "lead ",
                                           "a|b",    "",      "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D", "tab\t"};
  for (const std::string& u : stored) Registrations({Registration(u, At(1, 10))});
  const std::vector<std::string> asked = {"mixed", "emile", "\xC3\x89mile  ", "lead", " lead", "a|b", "",
                                          "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD", "nobody", "tab"};
  dao::UserTable table;
  std::vector<uint32_t> users;
  for (const std::string& u : asked) users.push_back(table.Number({u, "elpmaxe.a"}));

  auto found = [this](const dao::Sql& q) {
    std::set<std::string> names;
    auto rows = my_->pool()->Query(q.text(), q.values());
    EXPECT_TRUE(rows.ok()) << rows.status();
    if (!rows.ok()) return names;
    for (const db::mysql::Row& row : *rows) names.insert(row.Text(0)->value_or("NULL"));
    return names;
  };
  struct Case {
    std::string collation;
    std::set<std::string> mixed;  // what both find among the spellings of "mixed"
  };
  const Case cases[] = {
      {"utf8mb4_general_ci", {"Mixed ", "mixed", "MIXED"}},
      {"utf8mb4_bin", {"mixed"}},
      {"utf8mb4_general_nopad_ci", {"mixed", "MIXED"}},
      {"utf8mb4_unicode_520_ci", {"Mixed ", "mixed", "MIXED"}},
  };
  for (const Case& c : cases) {
    MySql(absl::StrCat("ALTER TABLE radstat MODIFY username VARCHAR(255) CHARACTER SET utf8mb4 COLLATE ",
                       c.collation, " NOT NULL"));
    auto columns = dao::readRegistrationColumns(*my_->pool());
    ASSERT_TRUE(columns.ok()) << columns.status();
    ASSERT_TRUE(columns->has_value()) << c.collation;
    EXPECT_EQ((*columns)->username.collation, c.collation);
    EXPECT_EQ((*columns)->username.characters, 255);
    size_t next = 0;
    const std::set<std::string> joined = found(dao::registrationJoin(table, users, **columns, next));
    const std::set<std::string> listed = found(dao::registrationQuery(table, users));
    EXPECT_EQ(joined, listed) << c.collation;
    std::set<std::string> mixed;
    for (const std::string& n : joined) {
      if (n == "Mixed " || n == "mixed" || n == "MIXED") mixed.insert(n);
    }
    EXPECT_EQ(mixed, c.mixed) << c.collation;
  }
  // A column the join cannot declare (another character set) leaves the lookup to the IN list.
  MySql("ALTER TABLE radstat MODIFY username VARCHAR(255) CHARACTER SET utf8mb3 NOT NULL");
  auto columns = dao::readRegistrationColumns(*my_->pool());
  ASSERT_TRUE(columns.ok()) << columns.status();
  EXPECT_FALSE(columns->has_value());
}

// Every form of the lookup and of the series gives the same answers on the same rows: users
// beyond one chunk, registered twice or not at all, spelled with other case and blanks, with
// "|", empty, longer than radstat's column, with NULL and zero registration dates.
TEST_F(MixedDaoTest, EveryFormAnswersTheSame) {
  MySql("ALTER TABLE radstat MODIFY create_date DATETIME NULL");
  constexpr int kUsers = 1500;
  BulkSessions(kUsers, At(10, 14));
  BulkRegistrations(kUsers, 3, At(1, 10));
  Registrations({Registration("twice", At(9, 10)), Registration("twice", At(1, 10)), Registration("Mixed ", At(1, 10)),
                 Registration("a|b", At(1, 10)), Registration("", At(1, 10)), Registration(" lead", At(1, 10)),
                 Registration("\xC3\xA9mile", At(1, 10))});
  MySql("INSERT INTO radstat (username, userdomain, create_date, user_update_date) VALUES "
        "('nulldate', 'elpmaxe.a', NULL, '2021-03-01 00:00:00'), "
        "('zero', 'elpmaxe.a', '0000-00-00 00:00:00', '0000-00-00 00:00:00')");
  const std::string longName(300, 'x');
  std::vector<AcctRow> sessions;
  for (const std::string& u : {std::string("twice"), std::string("mixed"), std::string("a|b"), std::string(""),
                               std::string("lead"), std::string("\xC3\xA9mile"), std::string("nulldate"),
                               std::string("zero"), std::string("none"), longName, std::string("user3")}) {
    for (int day : {1, 9, 10, 20}) {
      sessions.push_back(Session(u, At(day, 14)));
      sessions.push_back(Session(u, At(day, 18), "ap2.a.example"));
    }
  }
  Sessions(sessions);

  // Days over the month, hours over three days.
  auto series = [this](int64_t step, int64_t period) {
    const int64_t from = step == kDay ? kFrom : At(9, 0), to = step == kDay ? kTo + 1 : At(12, 0);
    auto s = dao_.GetTotalUserReturnTimeStat(dao::WalkBuckets(from, to, step), "", models::kHotspot, period);
    EXPECT_TRUE(s.ok()) << s.status();
    return s.ok() ? ToPoints(*s) : Points{};
  };
  for (int64_t period : {kDay, kHour}) {
    dao_.registrationForm = dao::RegistrationForm::kInList;
    dao_.perBucketSeries = true;
    const Answers reference = All(period);
    const Points daily = series(kDay, period), hourly = series(kHour, period);
    EXPECT_GT(reference.unique, 0);
    EXPECT_GT(reference.total, reference.unique);
    EXPECT_EQ(daily.size(), 31u);
    EXPECT_EQ(hourly.size(), 3u * 24);
    for (dao::RegistrationForm form : {dao::RegistrationForm::kInList, dao::RegistrationForm::kJoin}) {
      for (bool perBucket : {true, false}) {
        // The IN list's two statements one after another and side by side.
        for (int parallelism : {1, 3}) {
          dao_.registrationForm = form;
          dao_.perBucketSeries = perBucket;
          dao_.callQueryParallelism = parallelism;
          const std::string name =
              absl::StrCat("period ", period, form == dao::RegistrationForm::kJoin ? " join" : " in",
                           perBucket ? " per bucket" : " statement", " parallelism ", parallelism);
          EXPECT_EQ(All(period), reference) << name;
          EXPECT_EQ(series(kDay, period), daily) << name;
          EXPECT_EQ(series(kHour, period), hourly) << name;
        }
      }
    }
    dao_.callQueryParallelism = 1;
  }
}

// A MySQL pool whose server is gone: any registration query fails.
std::shared_ptr<db::mysql::Pool> DeadMySql() {
  db::mysql::Settings settings;
  settings.connection_string = absl::StrCat("tcp(127.0.0.1:", testsupport::FreeLoopbackPort(), ")");
  auto pool = db::mysql::Pool::Open(settings);
  EXPECT_TRUE(pool.ok()) << pool.status();
  return pool.ok() ? *pool : nullptr;
}

TEST_F(MixedDaoTest, NoSessionSendsNoRegistrationQuery) {
  Sessions({Session("outside", kFrom - 1), Session("outside", kTo + 1)});
  dao_.MysqlDB = DeadMySql();
  EXPECT_EQ(All(kDay), (Answers{.series = {{kFrom, 0}}}));
}

TEST_F(MixedDaoTest, ADatabaseFailureFailsTheWholeOperation) {
  Sessions({Session("anna", At(20, 14))});
  auto statuses = [this]() {
    const auto p = models::kHotspot;
    return std::vector<absl::Status>{
        dao_.GetTotalUniqueUsersReturned(kFrom, kTo, "", "", p, kDay).status(),
        dao_.GetTotalUserReturn(kFrom, kTo, "", p, kDay).status(),
        dao_.GetAverageUserReturnPerDay(kFrom, kTo, "", p, kDay).status(),
        dao_.GetAverageUserReturnByDayOfWeek(kFrom, kTo, "", p, kDay).status(),
        dao_.GetAverageUserReturnByHourOfDay(kFrom, kTo, "", p, kDay).status(),
        dao_.GetUserReturnCountStat(kFrom, kTo, "", p, kDay).status(),
        dao_.GetTopTotalUserReturnByApdomain(kFrom, kTo, "", p, kDay).status(),
        // The first buckets have no session and succeed; the failure of a later one drops them.
        dao_.GetTotalUserReturnTimeStat(dao::WalkBuckets(kFrom, kTo, kDay), "", p, kDay).status(),
    };
  };
  dao_.MysqlDB = DeadMySql();
  for (const absl::Status& s : statuses()) EXPECT_FALSE(s.ok());

  dao_.MysqlDB = my_->pool();
  db::clickhouse::Settings settings;
  settings.connection_string = absl::StrCat("tcp://127.0.0.1:", testsupport::FreeLoopbackPort());
  auto deadCh = db::clickhouse::Pool::Open(settings);
  ASSERT_TRUE(deadCh.ok()) << deadCh.status();
  dao_.ChDB = *deadCh;
  for (const absl::Status& s : statuses()) EXPECT_FALSE(s.ok());
}

}  // namespace
