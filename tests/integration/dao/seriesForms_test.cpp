// The series that answer in one statement against the per-bucket queries they replace, on the
// same rows: private ClickHouse and MariaDB databases, the walk in Europe/Berlin, whose clocks
// change twice a year. Rows sit on bucket starts, on the last second of buckets, on the stop
// times and across both clock changes; sessions span several buckets.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/AcctDao.h"
#include "dao/stat/StatDao.h"
#include "dao/utils/interval.h"
#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"
#include "gtest/gtest.h"
#include "logging/logging.h"
#include "support/capturingSink.h"
#include "support/zoneScope.h"

namespace {

using fixtures::AcctRow;
using fixtures::RadstatRow;
using Series = absl::StatusOr<std::vector<StatisticItemArray>>;

// Both fixtures hand this to ZoneScope, and the epoch constants below are local midnights of this
// zone, so the name and those numbers have to change together.
constexpr char kZone[] = "Europe/Berlin";
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 604800;
// Thirty days, and kYear 365. In the ranges both serve only as the step given to WalkBuckets;
// offsets are counted in days instead.
constexpr int64_t kMonth = 2592000;
constexpr int64_t kYear = 31536000;
constexpr int64_t kNewYear = 1704063600;         // Monday 2024-01-01 00:00 CET
constexpr int64_t kSpringMidnight = 1711839600;  // Sunday 2024-03-31 00:00 CET; 02:00 CET becomes 03:00 CEST
constexpr int64_t kAutumnMidnight = 1729980000;  // Sunday 2024-10-27 00:00 CEST; 03:00 CEST becomes 02:00 CET
constexpr int64_t kAutumnChange = 1729990800;    // the second 02:00, in CET

// One request for a series, in epoch seconds. Nothing demands start < stop: two entries below deal
// with buckets or ranges that run backwards.
struct Range {
  const char* what;
  int64_t start, stop, step;
};

// Other code picks entries by position: kFilterRanges takes 1, 4 and 6, the statement tests take
// 6, 7 and 8. Add new ranges at the end, or adjust those indices. Every range also feeds RowTimes,
// so a new one adds rows to both databases and shifts the attributes that the rows after it get.
const Range kRanges[] = {
    {"hours over the spring change, cut start", kSpringMidnight + 630, kSpringMidnight + 7 * kHour, kHour},
    {"quarter hours over the repeated hour", kAutumnMidnight + 6600, kAutumnMidnight + 5 * kHour + 600, 900},
    {"40 minutes over the repeated hour", kAutumnMidnight + 6600, kAutumnMidnight + 6 * kHour, 2400},
    {"days over the spring change", kSpringMidnight - 3 * kDay + 10 * kHour, kSpringMidnight + 3 * kDay, kDay},
    {"days over the autumn change", kAutumnMidnight - 3 * kDay + 15 * kHour, kAutumnMidnight + 4 * kDay, kDay},
    {"weeks", kSpringMidnight - 30 * kDay, kSpringMidnight + 31 * kDay, kWeek},
    {"months", kNewYear + 19 * kDay + 5 * kHour, kNewYear + 429 * kDay, kMonth},
    {"six hours over 30 days", kAutumnMidnight - 20 * kDay + 12345, kAutumnMidnight + 10 * kDay + 12345, 21600},
    {"one month bucket that starts after its stop", kSpringMidnight - 7 * kDay + 10 * kHour, kSpringMidnight - 3 * kDay,
     kMonth},
    {"years", kNewYear - 306 * kDay, kNewYear + 517 * kDay, kYear},
    {"seconds over the autumn change", kAutumnChange - 30, kAutumnChange + 40, 7},
    {"stop before start", kSpringMidnight, kSpringMidnight - 5, kHour},
};
// The ranges where every filter is tried.
const int kFilterRanges[] = {1, 4, 6};

struct UserFilter {
  std::string username, domain, ssid, nas;
  std::vector<std::string> roles;
  bool dashboard = false;
};
// Tried one after another by index, which also names them in failure messages. Entry 0 holds a
// single empty role, entry 4 an empty list of roles, two inputs a statement builder may treat
// differently. The last entry puts quotes and SQL fragments into each text field: both forms must
// still succeed and agree on it.
const UserFilter kUserFilters[] = {
    {"", "", "", "", {""}},
    {"ann%", "", "", "", {""}, true},
    {"", "b.example", "Corp", "", {"c.example"}},
    {"", "", "", "10.0.%", {"b.example", "c.example"}},
    {"%", "", "Guest-WiFi", "", {}, true},
    {"x' or 1=1 --", "b.example') or ('1'='1", "'; drop table radacct; --", "%' or '1'='1", {"a' or 1=1 --"}},
};

struct TotalsFilter {
  std::string apDomain, nas;
  models::SsidType ssidType;
  dao::TrafficColumn traffic;
};
const TotalsFilter kTotalsFilters[] = {
    {"", "", models::kHotspot, dao::TrafficColumn::kOutput},
    {".city", "", models::kHotspot, dao::TrafficColumn::kInput},
    {"ap.city", "10.0.%", models::kEnterprise, dao::TrafficColumn::kOutput},
    {"", "", models::kEquipment, dao::TrafficColumn::kInput},
    {"x' or 1=1 --", "%' or '1'='1", models::kHotspot, dao::TrafficColumn::kOutput},
};

struct RegistrationFilter {
  std::string apDomain, nas;
  models::SsidType ssidType;
  bool update;
};
const RegistrationFilter kRegistrationFilters[] = {
    {"", "", models::kHotspot, false},
    {"", "", models::kHotspot, true},
    {".city", "10.0.%", models::kEnterprise, false},
    {"ap.city", "", models::kEquipment, true},
    {"x') or (1=1", "%' or '1'='1", models::kHotspot, false},
};

// A series as comparable values: per point its time and its items.
using Items = std::vector<std::pair<std::string, double>>;
using Points = std::vector<std::pair<int64_t, Items>>;

// A failed series is reported here and becomes an empty list, so the caller can go on to its other
// comparisons. Times, item names, item order and values all take part in the later ==, and the
// doubles are compared exactly, without tolerance.
Points ToPoints(const Series& series) {
  EXPECT_TRUE(series.ok()) << series.status();
  Points out;
  if (!series.ok()) return out;
  for (const StatisticItemArray& p : *series) {
    Items items;
    for (const ItemGraphSingle& i : p.item()) items.emplace_back(i.name(), i.value());
    out.emplace_back(p.time(), std::move(items));
  }
  return out;
}

// The non-zero values of a series, so that a test can tell it compared more than zeros.
int NonZero(const Points& points) {
  // Counts values, not points: a point with two non-zero items adds 2.
  int n = 0;
  for (const auto& [time, items] : points) {
    for (const auto& [name, value] : items) n += value != 0;
  }
  return n;
}

// Rows on and beside the bounds of every range (of every fourth bucket after the first twelve),
// with every attribute a filter looks at varied.
std::vector<int64_t> RowTimes() {
  std::vector<int64_t> times;
  for (const Range& r : kRanges) {
    times.push_back(r.start);
    times.push_back(r.stop);
    int i = 0;
    for (const dao::Bucket& b : dao::WalkBuckets(r.start, r.stop, r.step).list) {
      // Long ranges are thinned out, but skipped buckets still advance i, so it remains the
      // bucket's position: after 0 to 11 come 12, 16, 20 and so on.
      if (i >= 12 && i % 4 != 0) {
        ++i;
        continue;
      }
      // The offset is -1, 0 or +1 as i % 3 is 0, 1 or 2. Thinning does not freeze it: 12, 16 and
      // 20 give remainders 0, 1 and 2.
      times.push_back(b.start + (i % 3) - 1);  // just before, on, just after a bound
      times.push_back(b.stop - 1);
      // The increment belongs to the test and must run for each bucket kept. Buckets with an even
      // position also get a row in their middle, which includes all those kept after the first
      // twelve.
      if (i++ % 2 == 0) times.push_back(b.start + (b.stop - b.start) / 2);
    }
  }
  return times;
}

// One session per row time, its attributes chosen by the index modulo small numbers so that they
// combine in many ways. Those with the same modulus move together: "Corp" always comes with the
// first NAS, and a length of 3 days always with 60 session seconds. For the large octet value, one
// row fits in 64 bits, but two in a bucket give 3.6e19, above the limit of about 1.8e19.
std::vector<AcctRow> Sessions() {
  const char* users[] = {"Ann", "ann", "bob", "", "Carl"};
  const char* domains[] = {"a.example", "b.example", "x.b.example", "c.example"};
  const char* nases[] = {"10.0.0.1", "10.0.1.2", "192.168.0.1"};
  const char* apDomains[] = {"ap.city", "floor.ap.city", "other"};
  const int64_t lengths[] = {0, 1, kHour, 3 * kDay, 20 * kDay, 59};
  const uint64_t seconds[] = {0, 1, 2, 60, 3599, 7};
  std::vector<AcctRow> rows;
  std::vector<int64_t> times = RowTimes();
  // Sessions that start within the fourteen days before a requested start, and one before them.
  for (const Range& r : kRanges) {
    times.push_back(r.start - 13 * kDay);
    times.push_back(r.start - 15 * kDay);
  }
  for (size_t i = 0; i < times.size(); ++i) {
    AcctRow row;
    row.acctstarttime = times[i];
    // The span runs from zero seconds, where start and stop coincide, to 20 days, which crosses
    // many buckets of the finer ranges. It is independent of acctsessiontime, so a series that
    // mixed up the two would show different sums.
    row.acctstoptime = times[i] + lengths[i % 6];
    row.username = users[i % 5];
    row.domain = domains[i % 4];
    row.acctssid = i % 3 == 0 ? "Corp" : "Guest-WiFi";
    row.ssidtype = static_cast<int>(i % 7 % 3);
    row.nasipaddress = nases[i % 3];
    row.acctapdomain = apDomains[i % 11 % 3];
    row.callingstationid = "m" + std::to_string(i % 13);
    row.acctsessiontime = seconds[i % 6];
    // Sums beyond 64 bits in a bucket now and then.
    row.acctinputoctets = i % 17 == 0 ? 18000000000000000000u : 1000 + i;
    row.acctoutputoctets = 7 * i;
    rows.push_back(row);
  }
  return rows;
}

// One registration per row time, with a unique user name. The authentication types include an
// empty string, a missing value and a two-digit one, so that grouping by type meets each of them
// in both forms.
std::vector<RadstatRow> Registrations() {
  const char* categories[] = {"hotspot", "bras", "pms", "voucher"};
  const char* apDomains[] = {"ap.city", "floor.ap.city", "other"};
  const char* nases[] = {"10.0.0.1", "10.0.1.2", "192.168.0.1"};
  const std::optional<std::string> authTypes[] = {"0", "1", "4", "7", "", std::nullopt, "12"};
  const int64_t updates[] = {0, 1800, kDay, 1};
  std::vector<RadstatRow> rows;
  const std::vector<int64_t> times = RowTimes();
  for (size_t i = 0; i < times.size(); ++i) {
    RadstatRow row;
    row.username = "u" + std::to_string(i);
    row.create_date = times[i];
    // Three rows in four are updated later than they were created, by 1800 seconds, a day or one
    // second. Creation and update can thus fall into different buckets, and a series that read the
    // wrong date would be noticed.
    row.user_update_date = times[i] + updates[i % 4];
    row.category = categories[i % 4];
    row.ssidtype = static_cast<int>(i % 5 % 3);
    row.apdomain = apDomains[i % 3];
    row.nasipaddress = nases[i % 7 % 3];
    row.auth_type = authTypes[i % 7];
    rows.push_back(row);
  }
  return rows;
}

// The databases are filled once and shared by all tests of the suite through static pointers,
// while the DAOs and the two counters are new for each test.
class SeriesForms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come first: the rows inserted below are converted under this zone, and RowTimes walks
    // its buckets in it too.
    zone_ = new testsupport::ZoneScope(kZone);  // the MariaDB fixture writes local wall-clock times
    auto ch = fixtures::ClickHouseFixture::Create("seriesforms");
    ASSERT_TRUE(ch.ok()) << ch.status();
    // Ownership passes to the static pointer, and TearDownTestSuite deletes it. If a creation
    // fails, the assertion leaves this function with the remaining pointers null, which SetUp then
    // checks before using them.
    ch_ = ch->release();
    auto my = fixtures::MySqlFixture::Create("seriesforms");
    ASSERT_TRUE(my.ok()) << my.status();
    my_ = my->release();
    ASSERT_TRUE(ch_->Insert(Sessions()).ok());
    ASSERT_TRUE(my_->Insert(Registrations()).ok());
  }
  static void TearDownTestSuite() {
    delete ch_;
    delete my_;
    // Last, so that the zone outlives both fixtures.
    delete zone_;
  }

  void SetUp() override {
    ASSERT_NE(ch_, nullptr);
    ASSERT_NE(my_, nullptr);
    // Both DAOs of a pair use the same pool and therefore the same rows. The flag perBucketSeries
    // is the only setting in which they differ, so a mismatch comes from the form of the query.
    acct_.DB = ch_->sharedPool();
    acctPerBucket_.DB = ch_->sharedPool();
    acctPerBucket_.perBucketSeries = true;
    stat_.DB = my_->pool();
    statPerBucket_.DB = my_->pool();
    statPerBucket_.perBucketSeries = true;
  }

  // Both forms of one series; `call` runs it on the DAO it is given.
  template <class Dao>
  void Compare(const Dao& one, const Dao& perBucket, const std::function<Series(const Dao&)>& call,
               const std::string& what) {
    // The per-bucket answer is the expected one, and the counters below are taken from it alone. A
    // failed reference adds nothing to them.
    const Points want = ToPoints(call(perBucket));
    const Points got = ToPoints(call(one));
    EXPECT_EQ(got, want) << what;
    compared_ += static_cast<int>(want.size());
    nonZero_ += NonZero(want);
  }

  void CompareAccounting(const Range& r, const UserFilter& f, const std::string& what) {
    using dao::AcctDao;
    // The DAO type is spelled out because it cannot be deduced from a lambda passed as a
    // std::function; once it is given, the lambda converts implicitly. The references captured
    // here are used only while the call lasts.
    const auto run = [&](auto op) { Compare<AcctDao>(acct_, acctPerBucket_, op, what); };
    const dao::Buckets buckets = dao::WalkBuckets(r.start, r.stop, r.step);
    run([&](const AcctDao& d) {
      return d.GetSessionTimeStat("t", buckets, f.username, f.domain, f.ssid, f.nas, f.roles);
    });
    run([&](const AcctDao& d) {
      // The only one of these five series that takes the dashboard flag, so filters 1 and 4 change
      // more here than in the others.
      return d.GetTrafficStat("in", "out", buckets, f.username, f.domain, f.ssid, f.nas, f.roles,
                              f.dashboard);
    });
    run([&](const AcctDao& d) {
      return d.GetUserStat("c", buckets, f.username, f.domain, f.ssid, f.nas, f.roles);
    });
    run([&](const AcctDao& d) {
      return d.GetUserPresentStat("u", buckets, f.username, f.domain, f.ssid, f.nas, f.roles);
    });
    run([&](const AcctDao& d) {
      return d.GetClientsPresentStat("d", buckets, f.username, f.domain, f.ssid, f.nas, f.roles);
    });
  }

  void CompareTotals(const Range& r, const TotalsFilter& f, const std::string& what) {
    using dao::AcctDao;
    const dao::Buckets buckets = dao::WalkBuckets(r.start, r.stop, r.step);
    Compare<AcctDao>(
        acct_, acctPerBucket_,
        [&](const AcctDao& d) {
          return d.GetTotalOnlineUsersTimeStat(buckets, f.apDomain, f.nas, f.ssidType);
        },
        what + " online");
    Compare<AcctDao>(
        acct_, acctPerBucket_,
        [&](const AcctDao& d) {
          return d.GetTotalSessionTimeStat(buckets, f.apDomain, f.nas, f.ssidType);
        },
        what + " sessions");
    Compare<AcctDao>(
        acct_, acctPerBucket_,
        [&](const AcctDao& d) {
          return d.GetTotalTrafficTimeStat(buckets, f.apDomain, f.nas, f.traffic, f.ssidType);
        },
        what + " traffic");
  }

  // The registration series against those of `reference`, a DAO that asks once per bucket.
  void CompareRegistrations(const dao::StatDao& reference, const Range& r, const RegistrationFilter& f,
                            const std::string& what) {
    using dao::StatDao;
    const dao::Buckets buckets = dao::WalkBuckets(r.start, r.stop, r.step);
    Compare<StatDao>(
        stat_, reference,
        [&](const StatDao& d) {
          return d.GetTotalRadstatUsersTimeStat(buckets, f.apDomain, f.nas, f.ssidType, f.update);
        },
        what + " users");
    Compare<StatDao>(
        stat_, reference,
        [&](const StatDao& d) {
          // This series takes no NAS, so for it a filter's nas field has no effect.
          return d.GetTotalAuthTypeTimeStat(buckets, f.apDomain, f.ssidType, f.update);
        },
        what + " auth types");
  }

  // Shared by two tests: the reference is either the DAO with perBucketSeries set or one on a pool
  // that reports no JSON_TABLE. Every range runs with and without `update`; the full set of
  // filters runs on three ranges only, to limit the number of per-bucket queries.
  void CompareAllRegistrations(const dao::StatDao& reference) {
    for (const Range& r : kRanges) {
      CompareRegistrations(reference, r, kRegistrationFilters[0], r.what);
      CompareRegistrations(reference, r, kRegistrationFilters[1], std::string(r.what) + ", updates");
    }
    for (int i : kFilterRanges) {
      for (size_t f = 0; f < std::size(kRegistrationFilters); ++f) {
        CompareRegistrations(reference, kRanges[i], kRegistrationFilters[f],
                             std::string(kRanges[i].what) + ", filter " + std::to_string(f));
      }
    }
    // Guards against a pass in which both forms agree on nothing but zeros. It is a floor and no
    // exact share, since points are set against values: 400 points need at least 101 non-zero
    // values.
    EXPECT_GT(nonZero_, compared_ / 4);
  }

  static inline testsupport::ZoneScope* zone_ = nullptr;
  static inline fixtures::ClickHouseFixture* ch_ = nullptr;
  static inline fixtures::MySqlFixture* my_ = nullptr;
  dao::AcctDao acct_, acctPerBucket_;
  dao::StatDao stat_, statPerBucket_;
  int compared_ = 0;  // points compared
  int nonZero_ = 0;   // non-zero values among them
};

TEST_F(SeriesForms, AccountingSeriesAgreeWithThePerBucketQueries) {
  for (const Range& r : kRanges) {
    CompareAccounting(r, kUserFilters[0], r.what);
    CompareAccounting(r, kUserFilters[3], std::string(r.what) + ", NAS and roles");
  }
  for (int i : kFilterRanges) {
    for (size_t f = 0; f < std::size(kUserFilters); ++f) {
      CompareAccounting(kRanges[i], kUserFilters[f], std::string(kRanges[i].what) + ", filter " + std::to_string(f));
    }
  }
  EXPECT_GT(nonZero_, compared_ / 4) << "the rows must fill the buckets";
}

TEST_F(SeriesForms, TotalsAgreeWithThePerBucketQueries) {
  for (const Range& r : kRanges) CompareTotals(r, kTotalsFilters[0], r.what);
  for (int i : kFilterRanges) {
    for (size_t f = 0; f < std::size(kTotalsFilters); ++f) {
      CompareTotals(kRanges[i], kTotalsFilters[f], std::string(kRanges[i].what) + ", filter " + std::to_string(f));
    }
  }
  EXPECT_GT(nonZero_, compared_ / 4);
}

TEST_F(SeriesForms, RegistrationSeriesAgreeWithThePerBucketQueries) { CompareAllRegistrations(statPerBucket_); }

// Every debug record logged in one scope, the statements among them first of all.
class DebugRecords {
 public:
  // The current outputs and level are saved in the initializer list, before the body replaces
  // them. The destructor puts them back, also when a failed assertion leaves the test early.
  DebugRecords() : outputs_(logging::CurrentOutputs()), level_(logging::GetLevel()) {
    logging::SetLevel(logging::Level::kDebug);
    logging::SetSinks({sink_});
  }
  ~DebugRecords() {
    logging::SetOutputs(outputs_);
    logging::SetLevel(level_);
  }
  // The SQL texts logged since the last call.
  std::vector<std::string> TakeStatements() {
    std::vector<std::string> statements;
    for (const std::string& m : sink_->Messages(logging::Level::kDebug)) {
      // rfind with position 0 matches only at the start of the message, so records that merely
      // mention a select are not counted. The match is case-sensitive.
      if (m.rfind("select ", 0) == 0 || m.rfind("with ", 0) == 0) statements.push_back(m);
    }
    std::lock_guard lock(sink_->mu);
    // Drops all records, not only the statements returned, so the next call counts from zero.
    // Callers rely on this to attribute statements to a single series.
    sink_->records.clear();
    return statements;
  }

 private:
  std::shared_ptr<testsupport::CapturingSink> sink_ = std::make_shared<testsupport::CapturingSink>();
  logging::Outputs outputs_;
  logging::Level level_;
};

// Every series of a range, by name, ready to run on the DAOs given.
std::vector<std::pair<std::string, std::function<Series()>>> AllSeries(const dao::AcctDao& acct,
                                                                       const dao::StatDao& stat, int64_t start,
                                                                       int64_t stop, int64_t step) {
  const UserFilter& u = kUserFilters[0];
  const TotalsFilter& t = kTotalsFilters[0];
  const dao::Buckets buckets = dao::WalkBuckets(start, stop, step);
  // The order is fixed, and Check pairs the entries of two such lists by index. Each function
  // holds its own copy of the buckets and filter and may outlive this call, but it refers to the
  // DAOs, which must live as long as the functions do.
  return {
      {"session time",
       [=, &acct] {
         return acct.GetSessionTimeStat("t", buckets, u.username, u.domain, u.ssid, u.nas, u.roles);
       }},
      {"traffic",
       [=, &acct] {
         return acct.GetTrafficStat("in", "out", buckets, u.username, u.domain, u.ssid, u.nas, u.roles,
                                    false);
       }},
      {"connections",
       [=, &acct] { return acct.GetUserStat("c", buckets, u.username, u.domain, u.ssid, u.nas, u.roles); }},
      {"users",
       [=, &acct] {
         return acct.GetUserPresentStat("u", buckets, u.username, u.domain, u.ssid, u.nas, u.roles);
       }},
      {"devices",
       [=, &acct] {
         return acct.GetClientsPresentStat("d", buckets, u.username, u.domain, u.ssid, u.nas, u.roles);
       }},
      {"online",
       [=, &acct] { return acct.GetTotalOnlineUsersTimeStat(buckets, t.apDomain, t.nas, t.ssidType); }},
      {"sessions",
       [=, &acct] { return acct.GetTotalSessionTimeStat(buckets, t.apDomain, t.nas, t.ssidType); }},
      {"total traffic",
       [=, &acct] {
         return acct.GetTotalTrafficTimeStat(buckets, t.apDomain, t.nas, t.traffic, t.ssidType);
       }},
      {"registrations",
       [=, &stat] { return stat.GetTotalRadstatUsersTimeStat(buckets, "", "", models::kHotspot, false); }},
      {"updates",
       [=, &stat] { return stat.GetTotalRadstatUsersTimeStat(buckets, "", "", models::kHotspot, true); }},
      {"auth types",
       [=, &stat] { return stat.GetTotalAuthTypeTimeStat(buckets, "", models::kHotspot, false); }},
  };
}

TEST_F(SeriesForms, EachSeriesSendsOneStatementPerCall) {
  DebugRecords log;
  // A regular grid, and months, whose statements carry their bounds.
  for (const Range& r : {kRanges[7], kRanges[6]}) {
    // Walked with the same arguments as inside AllSeries, so this is the number of points each
    // series must return and the number of queries the per-bucket form must send.
    const size_t buckets = dao::WalkBuckets(r.start, r.stop, r.step).list.size();
    for (const auto& [name, run] : AllSeries(acct_, stat_, r.start, r.stop, r.step)) {
      const Series series = run();
      ASSERT_TRUE(series.ok()) << name << ": " << series.status();
      EXPECT_EQ(series->size(), buckets) << name;
      EXPECT_EQ(log.TakeStatements().size(), 1u) << r.what << ": " << name;
    }
    // The per-bucket form asks once per bucket.
    ASSERT_TRUE(
        acctPerBucket_.GetUserStat("c", dao::WalkBuckets(r.start, r.stop, r.step), "", "", "", "", {""}).ok());
    // The preceding calls took their own statements out of the log, so what is left belongs to
    // this one series.
    EXPECT_EQ(log.TakeStatements().size(), buckets);
  }

  // A bucket that starts after its stop holds no session start and no registration: only the
  // online devices (sessions that started before its stop and ended after its start) need the
  // database.
  const Range& inverted = kRanges[8];
  for (const auto& [name, run] : AllSeries(acct_, stat_, inverted.start, inverted.stop, inverted.step)) {
    const Series series = run();
    ASSERT_TRUE(series.ok()) << name << ": " << series.status();
    // The point must be present even where no statement was sent for it.
    ASSERT_EQ(series->size(), 1u) << name;
    EXPECT_EQ(log.TakeStatements().size(), name == "online" ? 1u : 0u) << name;
  }
}

// Counts finished queries of a pool, failed ones included, since the status is ignored. The atomic
// lets the test reset and read the count without a lock, whichever thread reports.
struct QueryCount : db::QueryObserver {
  void QueryEnded(std::chrono::steady_clock::duration, const absl::Status&) override { ++n; }
  std::atomic<int> n{0};
};

// A server without JSON_TABLE and window functions (MySQL 5.7, MariaDB before 10.6), played by a
// pool told to take the test server for one: the registration series ask once per bucket and
// answer what the one statement answers on the real server.
TEST_F(SeriesForms, OlderServersGetTheRegistrationSeriesPerBucket) {
  db::mysql::Settings settings;
  settings.connection_string = "tcp(127.0.0.1:" + std::to_string(my_->port()) + ")";
  settings.database = my_->database();
  settings.assume_no_json_table = true;
  absl::StatusOr<std::shared_ptr<db::mysql::Pool>> older = db::mysql::Pool::Open(settings);
  ASSERT_TRUE(older.ok()) << older.status();
  // Without this, stat_ might also ask once per bucket, and the comparison below would set that
  // form against itself.
  ASSERT_TRUE(my_->pool()->SupportsJsonTable()) << "the test server runs the one-statement form";
  EXPECT_FALSE((*older)->SupportsJsonTable());
  auto queries = std::make_shared<QueryCount>();
  (*older)->SetObserver(queries);
  // perBucketSeries is not set here, just as for stat_. The per-bucket queries counted below
  // therefore have to follow from what the pool reports about its server.
  const dao::StatDao olderStat{*older};

  CompareAllRegistrations(olderStat);

  // One query per bucket, and nothing an older server would refuse.
  DebugRecords log;
  const Range& r = kRanges[7];
  // Forgets the queries of the full comparison above.
  queries->n = 0;
  const dao::Buckets buckets = dao::WalkBuckets(r.start, r.stop, r.step);
  ASSERT_TRUE(olderStat.GetTotalRadstatUsersTimeStat(buckets, "", "", models::kHotspot, false).ok());
  ASSERT_TRUE(olderStat.GetTotalAuthTypeTimeStat(buckets, "", models::kHotspot, true).ok());
  // Two series, one query per bucket each. The observer counts executions, while the log below
  // holds only one text per series, so the two numbers differ on purpose.
  EXPECT_EQ(queries->n, 2 * static_cast<int>(buckets.list.size()));
  const std::vector<std::string> statements = log.TakeStatements();
  EXPECT_EQ(statements.size(), 2u);  // each series logs its query once
  for (const std::string& sql : statements) {
    EXPECT_EQ(sql.find("json_table"), std::string::npos) << sql;
    EXPECT_EQ(sql.find(" over "), std::string::npos) << sql;
  }
}

// The largest range the service accepts: 100,000 buckets, in private databases whose few rows
// lie in two short windows. The per-bucket form answers for the windows; every other point is 0.
class SeriesFormsAtTheLimit : public ::testing::Test {
 protected:
  // Runs for each test, so each gets its own databases; the members own them and release them at
  // its end.
  void SetUp() override {
    auto ch = fixtures::ClickHouseFixture::Create("serieslimit");
    ASSERT_TRUE(ch.ok()) << ch.status();
    ch_ = *std::move(ch);
    auto my = fixtures::MySqlFixture::Create("serieslimit");
    ASSERT_TRUE(my.ok()) << my.status();
    my_ = *std::move(my);
    acct_.DB = acctPerBucket_.DB = ch_->sharedPool();
    acctPerBucket_.perBucketSeries = true;
    stat_.DB = statPerBucket_.DB = my_->pool();
    statPerBucket_.perBucketSeries = true;
    std::vector<AcctRow> sessions;
    std::vector<RadstatRow> registrations;
    for (const auto& [from, to] : kWindows) {
      // The stride of 97 seconds shares no factor with 60, so the starts move through the seconds
      // of a minute. The first window of 4800 seconds gets 50 rows, the second of 1800 seconds
      // gets 19.
      for (int64_t t = from; t < to; t += 97) {
        AcctRow s;
        s.acctstarttime = t;
        // Cut off before the window ends, so that no session is still running in a later bucket.
        // Check requires zeros there, the online series included.
        s.acctstoptime = std::min(t + 500, to - 1);
        s.acctsessiontime = static_cast<uint64_t>(t % 300);
        s.acctinputoctets = static_cast<uint64_t>(t % 1000);
        s.acctoutputoctets = static_cast<uint64_t>(t % 777);
        s.callingstationid = "m" + std::to_string(t % 5);
        s.username = t % 2 ? "ann" : "bob";
        sessions.push_back(s);
        RadstatRow r;
        r.create_date = t;
        r.auth_type = std::to_string(t % 3);
        registrations.push_back(r);
      }
    }
    ASSERT_TRUE(ch_->Insert(sessions).ok());
    ASSERT_TRUE(my_->Insert(registrations).ok());
  }

  // Checks a range of exactly 100,000 buckets against the per-bucket form on each window.
  void Check(int64_t start, int64_t stop, int64_t step) {
    const std::vector<dao::Bucket> buckets = dao::WalkBuckets(start, stop, step).list;
    ASSERT_EQ(buckets.size(), 100000u);
    const auto series = AllSeries(acct_, stat_, start, stop, step);
    // The buckets [first, last] that hold each window.
    std::vector<std::pair<size_t, size_t>> slices;
    for (const auto& [from, to] : kWindows) {
      size_t first = 0, last = 0;
      for (size_t i = 0; i < buckets.size(); ++i) {
        // Buckets come in ascending order, so `first` ends up just after the last bucket that
        // stops at or before the window, and `last` on the final one that starts before its end.
        // On the minute grid the first window, 4800 seconds long, gives 80 buckets.
        if (buckets[i].stop <= from) first = i + 1;
        if (buckets[i].start < to) last = i;
      }
      slices.emplace_back(first, last);
    }
    for (size_t n = 0; n < series.size(); ++n) {
      const std::string& name = series[n].first;
      const Points got = ToPoints(series[n].second());
      // Equal sizes are needed before the slices below: they index the points with positions found
      // in the bucket list.
      ASSERT_EQ(got.size(), buckets.size()) << name;
      std::vector<bool> inWindow(buckets.size());
      for (const auto& [first, last] : slices) {
        const auto reference =
            AllSeries(acctPerBucket_, statPerBucket_, buckets[first].start, buckets[last].stop, step);
        const Points want = ToPoints(reference[n].second());
        const Points slice(got.begin() + first, got.begin() + last + 1);
        EXPECT_EQ(slice, want) << name;
        // A window without values would make the equality above meaningless.
        EXPECT_GT(NonZero(want), 0) << name;
        for (size_t i = first; i <= last; ++i) inWindow[i] = true;
      }
      for (size_t i = 0; i < got.size(); ++i) {
        if (inWindow[i]) continue;
        // Fatal, so that a series with many stray values reports the first one and stops.
        ASSERT_EQ(NonZero({got[i]}), 0) << name << " at " << got[i].first;
      }
    }
  }

  // Around the spring change, and an ordinary day.
  static constexpr std::pair<int64_t, int64_t> kWindows[] = {
      {kSpringMidnight + 6600, kSpringMidnight + 3 * kHour + 600},
      {kSpringMidnight + 20 * kDay + 50000, kSpringMidnight + 20 * kDay + 51800},
  };
  // Declared first, so it is in force before SetUp creates the fixtures and is destroyed after
  // them and the DAOs.
  testsupport::ZoneScope zone_{kZone};
  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  std::unique_ptr<fixtures::MySqlFixture> my_;
  dao::AcctDao acct_, acctPerBucket_;
  dao::StatDao stat_, statPerBucket_;
};

TEST_F(SeriesFormsAtTheLimit, MinutesOnARegularGrid) {
  // 100,000 minutes are a little over 69 days. Starting 20 days before the spring change leaves
  // about 49 after it, enough to include the second window 20 days later.
  Check(kSpringMidnight - 20 * kDay, kSpringMidnight - 20 * kDay + 100000 * 60, 60);
}

TEST_F(SeriesFormsAtTheLimit, DaysOverTwoHundredYearsOfClockChanges) {
  const int64_t start = 20 * kDay;  // 1970-01-21: its look-back stays after the epoch
  // Days differ in length at clock changes, so the stop is not computed from the step. A first
  // walk goes well past the limit, and the stop of its 100,000th bucket then bounds a range of
  // exactly that many. With a start 20 days after the epoch, going back fourteen days still leaves
  // six.
  Check(start, dao::WalkBuckets(start, kSpringMidnight + 100000 * kDay, kDay).list[99999].stop, kDay);
}

}  // namespace
