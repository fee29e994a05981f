// GetRadiusCountValue, GetRadiusKeyValueDiagram and the user-return series of
// RetrieveTimeStatistic end to end: each action must reach its data-access operation with the
// window, domain and parameters the request gave. The operations themselves are tested on their
// own; here the daemon's answers are compared with the same operations called directly on the
// same databases, over rows chosen so that a wrong column, a dropped NAS filter or a wrong flag
// changes the figure.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "dao/stat/StatDao.h"
#include "fixtures/support/statisticsDaemon.h"
#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace {

using fixtures::AcctRow;
using fixtures::RadstatRow;
using Params = std::vector<std::pair<std::string, std::string>>;
using Items = std::vector<ItemGraphSingle>;

// Seven hours ahead of UTC on these dates, so local midnight is 17:00 UTC of the day before, and
// grouping by UTC days or hours would put rows in other buckets.
constexpr char kZone[] = "Asia/Novosibirsk";
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kT0 = 1709485200;  // Monday 2024-03-04 00:00 in kZone
// The window runs from Friday 1 March to Friday 8 March 2024, midnight to midnight in kZone: 3 + 4
// = 7 days, so each weekday lies in it exactly once.
constexpr int64_t kStart = kT0 - 3 * kDay;
constexpr int64_t kEnd = kT0 + 4 * kDay;
constexpr char kDomain[] = ".ap.city";  // three of the four access-point domains

// Unwraps a result in the middle of an expression. A failure is recorded but does not stop the
// test: the caller goes on with an empty T, and the comparison that follows usually fails as well.
template <class T>
T Must(absl::StatusOr<T> v) {
  EXPECT_TRUE(v.ok()) << v.status();
  return v.ok() ? *std::move(v) : T{};
}

std::string Show(const Items& items) {
  std::ostringstream out;
  for (const ItemGraphSingle& i : items) out << i.name() << "=" << i.value() << " ";
  return out.str();
}

// Runs each request twice: through the daemon with Value() or Diagram(), and directly with acct_,
// stat_ and mixed_ on the same databases. Expected figures are therefore computed, not written
// down, and changing the rows in Fill() needs no new numbers. What the rows must keep is their
// variety, because the tests also check that filters and flags change the answer. SetUp() runs for
// every test, so each one starts its own daemon and fills the tables again.
class DashboardMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = fixtures::StatisticsDaemon::Start("dashboard", {.zone = kZone});
    ASSERT_TRUE(d.ok()) << d.status();
    d_ = *std::move(d);
    // The direct operations use the fixtures' own pools, so both sides of a comparison read the
    // same rows.
    const std::shared_ptr<db::clickhouse::Pool>& ch = d_->ch().sharedPool();
    acct_.DB = ch;
    stat_.DB = d_->mysql().pool();
    mixed_ = dao::MixedDao{d_->mysql().pool(), ch};
    Fill();
  }

  // Sessions over a week under several access-point domains and two NAS ranges, both SSID
  // categories, with input and output octets and session times that all differ; registrations
  // of some of the users before, during and after their sessions.
  void Fill() {
    std::vector<AcctRow> rows;
    const char* aps[] = {"lobby.ap.city", "floor1.mall.ap.city", "floor2.mall.ap.city", "hall.campus.edu"};
    // The moduli differ so that the properties do not move together: a filter on one column cuts
    // across the values of the others. Five names and two domains give ten different users, as i
    // and i + 10 are the same one.
    for (int i = 0; i < 60; ++i) {
      AcctRow r;
      r.username = "user" + std::to_string(i % 5);
      r.domain = i % 2 ? "a.example" : "b.example";
      r.callingstationid = "02:00:00:00:00:" + std::to_string(10 + i % 13);
      // Rows are nine hours apart, so only i = 0 to 18 start inside the window (18 * 9 = 162 of
      // its 168 hours). The rest start after kEnd and must not be counted by an operation that
      // respects the end. The extra 0 to 40 minutes keep the starts from all falling on the hour.
      r.acctstarttime = kStart + i * 9 * kHour + (i % 5) * 600;
      // Every third session lasts 90000 seconds (25 hours) longer, so it reaches into the next day
      // and runs through every hour of the day.
      r.acctsessiontime = 300 + 731 * (i % 7) + (i % 3 ? 0 : 90000);
      r.acctinputoctets = 1000 + 37 * i;
      r.acctoutputoctets = 50000 + 1009 * i;
      // The rows whose i is a multiple of 3 lie outside the pattern "10.0.%" that the tests filter
      // by.
      r.nasipaddress = i % 3 ? "10.0.0." + std::to_string(i % 4) : "10.1.0.1";
      r.ssidtype = i % 7 == 0 ? 1 : 0;
      // i % 4 == 3 gives hall.campus.edu, the one domain that does not end in kDomain.
      r.acctapdomain = aps[i % 4];
      rows.push_back(r);
    }
    ASSERT_TRUE(d_->ch().Insert(rows).ok());
    std::vector<RadstatRow> regs;
    for (int i = 0; i < 9; ++i) {
      RadstatRow r;
      r.username = "user" + std::to_string(i);
      r.userdomain = i % 2 ? "a.example" : "b.example";
      // The first three registrations fall before kStart (i = 2: -24 + 22 = -2 hours), while all
      // the update dates lie inside the window (i = 8: 104 of 168 hours). Counting by creation and
      // counting by update thus give different figures, which is what exposes a swapped flag.
      r.create_date = kStart - kDay + i * 11 * kHour;
      r.user_update_date = kStart + i * 13 * kHour;
      r.apdomain = aps[i % 4];
      r.nasipaddress = i % 3 ? "10.0.0.1" : "10.1.0.1";
      r.category = i % 4 == 3 ? "voucher" : "hotspot";
      r.auth_type = std::to_string(i % 3);
      // Rows 0, 4 and 8 have no device type at all, so the breakdown by device type also meets a
      // NULL.
      r.dev_type = i % 4 ? std::optional<std::string>("mobile") : std::nullopt;
      r.dev_os = i % 2 ? "Android" : "iOS";
      r.dev_browser = "Chrome";
      r.dev_vendor = i % 3 ? "Apple" : "Xiaomi";
      r.portal_lang = i % 2 ? "en" : "ru";
      regs.push_back(r);
    }
    ASSERT_TRUE(d_->mysql().Insert(regs).ok());
  }

  // Returns the status without checking it, so that tests of failures can use it too. On a failure
  // *value is 0, the default of an unfilled response, and says nothing; check the status first.
  grpc::Status Value(int action, const Params& params, double* value, int64_t start = kStart, int64_t end = kEnd) {
    ApDomainTimeActionValue req;
    req.set_apdomain(kDomain);
    req.set_timestart(start);
    req.set_timeend(end);
    // The action is a plain int up to here, so a test can loop over the actions and can also send
    // numbers the daemon has to refuse, such as 14 or -3.
    req.set_action(static_cast<ApDomainTimeActionValue::Action>(action));
    for (const auto& [n, v] : params) {
      Parameter* p = req.add_params();
      p->set_name(n);
      p->set_value(v);
    }
    DoubleResponse resp;
    grpc::ClientContext ctx;
    grpc::Status s = d_->stub().GetRadiusCountValue(&ctx, req, &resp);
    *value = resp.value();
    return s;
  }

  // The counterpart of Value() for diagrams, but always over the whole window from kStart to kEnd.
  // Pass a fresh response for each call whose items are compared.
  grpc::Status Diagram(int action, const Params& params, GraphResponse* resp) {
    ApDomainTimeActionDiagram req;
    req.set_apdomain(kDomain);
    req.set_timestart(kStart);
    req.set_timeend(kEnd);
    req.set_action(static_cast<ApDomainTimeActionDiagram::Action>(action));
    for (const auto& [n, v] : params) {
      Parameter* p = req.add_params();
      p->set_name(n);
      p->set_value(v);
    }
    grpc::ClientContext ctx;
    return d_->stub().GetRadiusKeyValueDiagram(&ctx, req, resp);
  }

  // The direct operations run in the test process, which must be in the same zone as the daemon
  // for their days and hours to agree. Declared first, it is in force before SetUp() and is undone
  // after the daemon is gone.
  testsupport::ZoneScope zone_{kZone};
  std::unique_ptr<fixtures::StatisticsDaemon> d_;
  dao::AcctDao acct_;
  dao::StatDao stat_;
  dao::MixedDao mixed_;
};

// One request serves every action: it carries all the parameters that any of them reads, and an
// action leaves aside those it has no use for.
const Params kRequest = {{"filter_nas_ip", "10.0.%"}, {"traffic_type", "in"}, {"return_period_s", "86400"}};

TEST_F(DashboardMethods, EveryValueActionCallsItsOperation) {
  const std::string nas = "10.0.%";
  const domains::Column in = "acctinputoctets", time = "acctsessiontime";
  // The index is the action number, so the order of the entries is part of the test. Entry 0 is
  // empty because 0 is not a supported action, and calling it would throw. A new action needs its
  // entry at its own number and a higher bound in the loop below.
  const std::function<absl::StatusOr<double>()> expected[] = {
      nullptr,
      [&] { return acct_.GetTotalUniqueUsersAtRadacct(kStart, kEnd, kDomain, nas, 0); },
      [&] { return mixed_.GetTotalUniqueUsersReturned(kStart, kEnd, kDomain, nas, 0, 86400); },
      [&] { return acct_.GetUniqueMacsAtRadacct(kStart, kEnd, kDomain, nas, 0); },
      [&] { return acct_.GetSummValue(kStart, kEnd, kDomain, nas, in, 0); },
      [&] { return acct_.GetAverageValue(kStart, kEnd, kDomain, in, 0); },
      [&] { return acct_.GetAverageUserValuePerHour(kStart, kEnd, kDomain, in, 0); },
      [&] { return acct_.GetAverageUserValuePerDay(kStart, kEnd, kDomain, nas, in, 0); },
      [&] { return acct_.GetAverageValue(kStart, kEnd, kDomain, time, 0); },
      [&] { return acct_.GetAverageUserValuePerHour(kStart, kEnd, kDomain, time, 0); },
      [&] { return acct_.GetAverageUserValuePerDay(kStart, kEnd, kDomain, nas, time, 0); },
      [&] { return acct_.GetTotalUserMaybeReturn(kStart, kEnd, kDomain, 0, 86400); },
      [&] { return mixed_.GetTotalUserReturn(kStart, kEnd, kDomain, 0, 86400); },
      [&] { return mixed_.GetAverageUserReturnPerDay(kStart, kEnd, kDomain, 0, 86400); },
  };
  for (int action = 1; action <= 13; ++action) {
    double got = -1;
    grpc::Status s = Value(action, kRequest, &got);
    ASSERT_TRUE(s.ok()) << action << " " << s.error_message();
    // Exact equality of doubles is right here: the same operation over the same rows gives the
    // same bits, and the response carries a double unchanged.
    EXPECT_EQ(got, Must(expected[action]())) << "action " << action;
  }
  // The rows make the parameters matter: the NAS filter, the traffic direction, the period.
  double withNas = 0, withoutNas = 0, out = 0, otherPeriod = 0;
  // Equality alone would also hold if a parameter had no effect on either side, so these calls
  // change one parameter at a time and expect another figure.
  ASSERT_TRUE(Value(4, kRequest, &withNas).ok());
  ASSERT_TRUE(Value(4, {{"traffic_type", "in"}}, &withoutNas).ok());
  // Only the lower-case "in" selects the input octets; "IN" is expected to give the output octets.
  // Those are larger in any selection of rows, as the smallest output is 50000 and the largest
  // input 1000 + 37 * 59 = 3183.
  ASSERT_TRUE(Value(4, {{"filter_nas_ip", "10.0.%"}, {"traffic_type", "IN"}}, &out).ok());
  ASSERT_TRUE(Value(11, {{"return_period_s", "1000000000"}}, &otherPeriod).ok());  // one slot
  double maybe = 0;
  ASSERT_TRUE(Value(11, kRequest, &maybe).ok());
  EXPECT_LT(withNas, withoutNas);
  EXPECT_GT(out, withNas);
  EXPECT_NE(otherPeriod, maybe);
  // Actions that take no NAS filter ignore it.
  for (int action : {5, 6, 8, 9, 11, 12, 13}) {
    // The second request differs from kRequest only in leaving out filter_nas_ip, so a difference
    // could come from nothing else.
    double a = 0, b = 0;
    ASSERT_TRUE(Value(action, kRequest, &a).ok());
    ASSERT_TRUE(Value(action, {{"traffic_type", "in"}, {"return_period_s", "86400"}}, &b).ok());
    EXPECT_EQ(a, b) << action;
  }
  const std::string log = d_->Log();
  EXPECT_NE(log.find("msg=\"TOTAL_TRAFFIC with params: \""), std::string::npos) << log;
  // The log shows the column name, which proves that "in" was translated before the operation was
  // called.
  EXPECT_NE(log.find("trafficType=acctinputoctets"), std::string::npos);
  EXPECT_NE(log.find("msg=\"AVERAGE_USER_RETURN_PER_DAY with params: \""), std::string::npos);
}

TEST_F(DashboardMethods, AMissingBoundMeansTheLastMonth) {
  // Rows of the fixture lie in 2024; a row of ten days ago is inside the last month, one of
  // forty days ago is not.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  AcctRow recent, old;
  recent.acctstarttime = now - 10 * kDay;
  // Ends in kDomain, which Value() sends with every request; otherwise the recent row would not
  // count either.
  recent.acctapdomain = "x.ap.city";
  recent.nasipaddress = "10.0.0.9";
  old = recent;
  old.acctstarttime = now - 40 * kDay;
  ASSERT_TRUE(d_->ch().Insert({recent, old}).ok());
  // One missing bound discards the other as well. Were kStart kept in the second case, the
  // sessions of 2024 would be counted too, and the answer would be more than 1.
  for (auto [start, end] : {std::pair<int64_t, int64_t>{0, kEnd}, {kStart, 0}, {0, 0}}) {
    double sessions = -1;
    ASSERT_TRUE(Value(3, {}, &sessions, start, end).ok());
    EXPECT_EQ(sessions, 1) << start << " " << end;
  }
}

TEST_F(DashboardMethods, EveryDiagramActionCallsItsOperation) {
  const std::string nas = "10.0.%";
  const domains::Column in = "acctinputoctets", time = "acctsessiontime";
  using dao::RadstatGroupColumn;
  // Makes the expected answer of a breakdown, where Total goes into the detail field. `c` and
  // `update` are captured by value because they end with this call, while the closure runs later;
  // what it holds by reference lives until the end of the test.
  auto breakdown = [&](RadstatGroupColumn c, bool update) {
    return [&, c, update]() -> absl::StatusOr<GraphResponse> {
      absl::StatusOr<dao::RadstatUsersTotal> t = stat_.GetRadstatUsersGroupBy(kStart, kEnd, kDomain, nas, c, 0, update);
      if (!t.ok()) return t.status();
      GraphResponse r;
      for (const ItemGraphSingle& i : t->Items) *r.add_item() = i;
      r.set_detail(t->Total);
      return r;
    };
  };
  // Makes the expected answer of an operation that returns only items. Detail stays empty, so
  // comparing it also checks that the daemon sends none for these actions.
  auto list = [](std::function<absl::StatusOr<Items>()> f) {
    return [f]() -> absl::StatusOr<GraphResponse> {
      absl::StatusOr<Items> items = f();
      if (!items.ok()) return items.status();
      GraphResponse r;
      for (const ItemGraphSingle& i : *items) *r.add_item() = i;
      return r;
    };
  };
  // Again the index is the action number. Actions 3 to 18 come in pairs, the odd one with the flag
  // false and the even one with it true: 7 and 8 are both the device type.
  const std::function<absl::StatusOr<GraphResponse>()> expected[] = {
      nullptr,
      list([&] { return acct_.GetAverageOnlineUsersByDayOfWeek(kStart, kEnd, kDomain, nas, 0); }),
      list([&] { return acct_.GetAverageOnlineUsersByHourOfDay(kStart, kEnd, kDomain, nas, 0); }),
      list([&] { return stat_.GetAverageRadstatUsersByDayOfWeek(kStart, kEnd, kDomain, nas, 0, false); }),
      list([&] { return stat_.GetAverageRadstatUsersByDayOfWeek(kStart, kEnd, kDomain, nas, 0, true); }),
      list([&] { return stat_.GetAverageRadstatUsersByHourOfDay(kStart, kEnd, kDomain, nas, 0, false); }),
      list([&] { return stat_.GetAverageRadstatUsersByHourOfDay(kStart, kEnd, kDomain, nas, 0, true); }),
      breakdown(RadstatGroupColumn::kDevType, false),
      breakdown(RadstatGroupColumn::kDevType, true),
      breakdown(RadstatGroupColumn::kDevOs, false),
      breakdown(RadstatGroupColumn::kDevOs, true),
      breakdown(RadstatGroupColumn::kDevBrowser, false),
      breakdown(RadstatGroupColumn::kDevBrowser, true),
      breakdown(RadstatGroupColumn::kDevVendor, false),
      breakdown(RadstatGroupColumn::kDevVendor, true),
      breakdown(RadstatGroupColumn::kPortalLang, false),
      breakdown(RadstatGroupColumn::kPortalLang, true),
      breakdown(RadstatGroupColumn::kAuthType, false),
      breakdown(RadstatGroupColumn::kAuthType, true),
      list([&] { return acct_.GetAverageSessionByDayOfWeek(kStart, kEnd, kDomain, nas, 0); }),
      list([&] { return acct_.GetAverageSessionByHourOfDay(kStart, kEnd, kDomain, nas, 0); }),
      list([&] { return acct_.GetTopTotalSessionsByApdomain(kStart, kEnd, kDomain, nas, 0); }),
      list([&] { return acct_.GetAverageValueByDayOfWeek(kStart, kEnd, kDomain, in, 0); }),
      list([&] { return acct_.GetAverageUserValuePerDayByDayOfWeek(kStart, kEnd, kDomain, nas, in, 0); }),
      list([&] { return acct_.GetAverageDayValueByDayOfWeek(kStart, kEnd, kDomain, nas, in, 0); }),
      list([&] { return acct_.GetAverageValueByHourOfDay(kStart, kEnd, kDomain, in, 0); }),
      list([&] { return acct_.GetAverageUserValuePerHourByHourOfDay(kStart, kEnd, kDomain, nas, in, 0); }),
      list([&] { return acct_.GetAverageHourValueByByHourOfDay(kStart, kEnd, kDomain, nas, in, 0); }),
      list([&] { return acct_.GetAverageValueByDayOfWeek(kStart, kEnd, kDomain, time, 0); }),
      list([&] { return acct_.GetAverageUserValuePerDayByDayOfWeek(kStart, kEnd, kDomain, nas, time, 0); }),
      list([&] { return acct_.GetAverageValueByHourOfDay(kStart, kEnd, kDomain, time, 0); }),
      list([&] { return acct_.GetAverageUserValuePerHourByHourOfDay(kStart, kEnd, kDomain, nas, time, 0); }),
      list([&] { return acct_.GetSumValuesTopByApdomain(kStart, kEnd, kDomain, nas, in, 0); }),
      list([&] { return mixed_.GetAverageUserReturnByDayOfWeek(kStart, kEnd, kDomain, 0, 86400); }),
      list([&] { return mixed_.GetAverageUserReturnByHourOfDay(kStart, kEnd, kDomain, 0, 86400); }),
      list([&] { return mixed_.GetUserReturnCountStat(kStart, kEnd, kDomain, 0, 86400); }),
      list([&] { return mixed_.GetTopTotalUserReturnByApdomain(kStart, kEnd, kDomain, 0, 86400); }),
  };
  // Group orders are the database's; compare as sets of name and value.
  auto sorted = [](const GraphResponse& r) {
    // Sorting by name and then by value drops the order the daemon sent, so this test does not
    // check it; the test of COUNT below does.
    std::vector<std::pair<std::string, double>> v;
    for (const ItemGraphSingle& i : r.item()) v.emplace_back(i.name(), i.value());
    std::sort(v.begin(), v.end());
    return v;
  };
  for (int action = 1; action <= 36; ++action) {
    GraphResponse got;
    grpc::Status s = Diagram(action, kRequest, &got);
    ASSERT_TRUE(s.ok()) << action << " " << s.error_message();
    GraphResponse want = Must(expected[action]());
    EXPECT_EQ(sorted(got), sorted(want)) << "action " << action;
    EXPECT_EQ(got.detail(), want.detail()) << "action " << action;
    EXPECT_FALSE(got.item().empty()) << "action " << action << ": the rows should give every diagram items";
  }
  // The comparison above would also pass if both sides had an empty detail, so one breakdown must
  // have a real one.
  GraphResponse devTypes;
  ASSERT_TRUE(Diagram(7, kRequest, &devTypes).ok());
  EXPECT_FALSE(devTypes.detail().empty());
  GraphResponse days;
  ASSERT_TRUE(Diagram(1, kRequest, &days).ok());
  EXPECT_EQ(days.detail(), "");
}

TEST_F(DashboardMethods, CountCutsTheDiagramToATopWithTheRestSummed) {
  GraphResponse all, top, lower;
  ASSERT_TRUE(Diagram(21, {}, &all).ok());  // sessions per access-point domain under .ap.city
  ASSERT_EQ(all.item_size(), 3) << Show({all.item().begin(), all.item().end()});
  ASSERT_TRUE(Diagram(21, {{"COUNT", "2"}}, &top).ok());
  // Three items again, but now two domains and the sum of the rest. As just one domain is left
  // over, the sum must equal that domain's own value.
  ASSERT_EQ(top.item_size(), 3);
  EXPECT_EQ(top.item(0).name(), all.item(0).name());
  EXPECT_EQ(top.item(1).name(), all.item(1).name());
  EXPECT_EQ(top.item(2).name(), "other_count");
  EXPECT_EQ(top.item(2).value(), all.item(2).value());
  ASSERT_TRUE(Diagram(21, {{"count", "2"}}, &lower).ok());  // the name is upper case
  EXPECT_EQ(lower.item_size(), 3);
  // Cut and uncut answers both have three items here, so the name of the last one tells them
  // apart: a domain, not "other_count".
  EXPECT_EQ(lower.item(2).name(), all.item(2).name());

  // A weekday diagram with COUNT 7 comes ordered by value.
  GraphResponse days;
  // There are only seven weekdays, so this looks at the ordering without anything being cut off.
  ASSERT_TRUE(Diagram(19, {{"COUNT", "7"}}, &days).ok());
  for (int i = 1; i < days.item_size(); ++i) EXPECT_GE(days.item(i - 1).value(), days.item(i).value());
}

TEST_F(DashboardMethods, UnsupportedActionsAndFailures) {
  // The neighbours of the valid range 1 to 13 on both sides, and a negative number. The list has
  // to move when an action is added, as does the 37 below.
  for (int action : {0, 14, -3}) {
    double v = 0;
    grpc::Status s = Value(action, {}, &v);
    EXPECT_EQ(s.error_code(), grpc::StatusCode::UNKNOWN) << action;
    EXPECT_EQ(s.error_message(), "unsupported action");
  }
  for (int action : {0, 37}) {
    GraphResponse r;
    grpc::Status s = Diagram(action, {}, &r);
    EXPECT_EQ(s.error_code(), grpc::StatusCode::UNKNOWN) << action;
    EXPECT_EQ(s.error_message(), "unsupported action");
  }
  // Sessions are in ClickHouse and registrations in MariaDB, so this breaks only the operations
  // that read sessions: action 3 must go on working while 21 fails.
  ASSERT_TRUE(d_->ch().pool().Query("DROP TABLE radacct").ok());
  double v = 0;
  grpc::Status s = Value(4, {}, &v);
  EXPECT_EQ(s.error_code(), grpc::StatusCode::UNKNOWN);
  // Part of the database's own message, which has to reach the caller.
  EXPECT_NE(s.error_message().find("doesn't exist"), std::string::npos) << s.error_message();
  GraphResponse r;
  s = Diagram(3, {}, &r);  // radstat is still there
  EXPECT_TRUE(s.ok()) << s.error_message();
  s = Diagram(21, {}, &r);
  EXPECT_EQ(s.error_code(), grpc::StatusCode::UNKNOWN);
  EXPECT_NE(d_->Log().find("msg=\"Problems with dao\""), std::string::npos);
}

TEST_F(DashboardMethods, UserReturnSeriesOfRetrieveTimeStatistic) {
  FunctionParam req;
  req.set_function(FunctionParam::TOTAL_USER_RETURN_TIME_STAT);
  // Domain and period travel as text parameters here, not as fields of their own. The bounds, the
  // step and the period must match the arguments of the direct call below.
  for (auto [n, v] : Params{{"from", std::to_string(kStart)}, {"to", std::to_string(kEnd)}, {"step", "86400"},
                            {"filter_ap_domain", kDomain}, {"return_period_s", "3600"}}) {
    Parameter* p = req.add_params();
    p->set_name(n);
    p->set_value(v);
  }
  StatisticResponse got;
  grpc::ClientContext ctx;
  grpc::Status s = d_->stub().RetrieveTimeStatistic(&ctx, req, &got);
  ASSERT_TRUE(s.ok()) << s.error_message();
  std::vector<StatisticItemArray> want =
      Must(mixed_.GetTotalUserReturnTimeStat(dao::WalkBuckets(kStart, kEnd, 86400), kDomain, 0, 3600));
  // Stops the test on different lengths, since the loop below reads both arrays by the same index.
  // The length of 7, one bucket for each day, also rules out two empty series.
  ASSERT_EQ(got.array_size(), static_cast<int>(want.size()));
  ASSERT_EQ(want.size(), 7u);
  double total = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    // Comparing the serialized messages covers all their fields at once, so a field added later is
    // checked too.
    EXPECT_EQ(got.array(i).SerializeAsString(), want[i].SerializeAsString()) << i;
    for (const ItemGraphSingle& item : want[i].item()) total += item.value();
  }
  // Two series of zeros would be equal as well; the rows must give at least one returning user.
  EXPECT_GT(total, 0);
  EXPECT_NE(d_->Log().find("msg=\"TOTAL_USER_RETURN_TIME_STAT with params: \""), std::string::npos);
}

}  // namespace
