// RetrieveTimeStatistic end to end: the real daemon in a zone seven hours east of UTC, over
// private ClickHouse and MariaDB databases filled with the rows each test states.
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/support/statisticsDaemon.h"
#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace {

using fixtures::AcctRow;
using fixtures::RadstatRow;

constexpr char kZone[] = "Asia/Novosibirsk";  // UTC+7 all year
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kT0 = 1709485200;  // Monday 2024-03-04 00:00 in kZone

struct Call {
  grpc::Status status;
  StatisticResponse response;
};

// One value per point, in point order, of the item named `name`.
std::vector<double> Values(const StatisticResponse& r, const std::string& name) {
  std::vector<double> out;
  for (const StatisticItemArray& p : r.array()) {
    for (const ItemGraphSingle& i : p.item()) {
      if (i.name() == name) out.push_back(i.value());
    }
  }
  return out;
}

std::vector<int64_t> Times(const StatisticResponse& r) {
  std::vector<int64_t> out;
  for (const StatisticItemArray& p : r.array()) out.push_back(p.time());
  return out;
}

class TimeStatistic : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = fixtures::StatisticsDaemon::Start("series", {.zone = kZone});
    ASSERT_TRUE(d.ok()) << d.status();
    d_ = *std::move(d);
  }

  Call Run(int function, std::vector<std::pair<std::string, std::string>> params) {
    FunctionParam req;
    req.set_function(static_cast<FunctionParam::Function>(function));
    for (auto& [name, value] : params) {
      Parameter* p = req.add_params();
      p->set_name(name);
      p->set_value(value);
    }
    Call call;
    grpc::ClientContext ctx;
    call.status = d_->stub().RetrieveTimeStatistic(&ctx, req, &call.response);
    return call;
  }
  // A call that must succeed.
  StatisticResponse Ok(int function, std::vector<std::pair<std::string, std::string>> params) {
    Call c = Run(function, std::move(params));
    EXPECT_TRUE(c.status.ok()) << c.status.error_code() << " " << c.status.error_message();
    return c.response;
  }
  // "from", "to" and "step" over hours of kT0, plus `more`.
  static std::vector<std::pair<std::string, std::string>> Range(int64_t from, int64_t to, int64_t step,
                                                                std::vector<std::pair<std::string, std::string>> more = {}) {
    more.insert(more.begin(), {{"from", std::to_string(from)}, {"to", std::to_string(to)}, {"step", std::to_string(step)}});
    return more;
  }

  void InsertAcct(const std::vector<AcctRow>& rows) { ASSERT_TRUE(d_->ch().Insert(rows).ok()); }

  testsupport::ZoneScope zone_{kZone};  // the fixture writes MySQL times in the process's zone
  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

AcctRow At(int64_t start, std::string user = "user1", std::string domain = "a.example") {
  AcctRow r;
  r.acctstarttime = start;
  r.username = std::move(user);
  r.domain = std::move(domain);
  return r;
}

TEST_F(TimeStatistic, RowsOnBucketEdgesBelongToTheBucketTheyStart) {
  InsertAcct({At(kT0), At(kT0 + kHour - 1), At(kT0 + kHour), At(kT0 + 2 * kHour + 5), At(kT0 + 3 * kHour),
              At(kT0 - 1)});
  // Connections per bucket (both ends of a bucket inclusive) and the session total (half-open):
  // the same rows either way; the row at the stop time lies in no bucket.
  StatisticResponse users = Ok(5, Range(kT0, kT0 + 3 * kHour, kHour));
  EXPECT_EQ(Times(users), (std::vector<int64_t>{kT0, kT0 + kHour, kT0 + 2 * kHour}));
  EXPECT_EQ(Values(users, "zarvel.statistic.connections.column"), (std::vector<double>{2, 1, 1}));
  EXPECT_EQ(users.title(), "zarvel.statistic.connections");
  StatisticResponse sessions = Ok(12, Range(kT0, kT0 + 3 * kHour, kHour));
  EXPECT_EQ(Times(sessions), Times(users));
  EXPECT_EQ(Values(sessions, ""), (std::vector<double>{2, 1, 1}));
  EXPECT_EQ(sessions.title(), "");

  // A start off the grid: the first bucket is cut at it, the others lie on the local hours.
  StatisticResponse cut = Ok(5, Range(kT0 + 1800, kT0 + 3 * kHour + 60, kHour));
  EXPECT_EQ(Times(cut), (std::vector<int64_t>{kT0 + 1800, kT0 + kHour, kT0 + 2 * kHour, kT0 + 3 * kHour}));
  EXPECT_EQ(Values(cut, "zarvel.statistic.connections.column"), (std::vector<double>{1, 1, 1, 1}));

  // Daily buckets start at local midnight, seven hours before UTC's.
  StatisticResponse daily = Ok(12, Range(kT0 - kDay + 10, kT0 + kDay, kDay));
  EXPECT_EQ(Times(daily), (std::vector<int64_t>{kT0 - kDay + 10, kT0}));
  EXPECT_EQ(Values(daily, ""), (std::vector<double>{1, 5}));

  // "to" before "from": no bucket, no error.
  EXPECT_EQ(Ok(5, {{"from", std::to_string(kT0)}, {"to", std::to_string(kT0 - 5)}}).array_size(), 0);
}

TEST_F(TimeStatistic, SessionTimeTrafficUsersAndDevices) {
  auto row = [](int64_t start, uint64_t seconds, uint64_t in, uint64_t out, std::string user, std::string mac) {
    AcctRow r = At(start, std::move(user));
    r.acctsessiontime = seconds;
    r.acctstoptime = start + 1;
    r.acctinputoctets = in;
    r.acctoutputoctets = out;
    r.callingstationid = std::move(mac);
    return r;
  };
  InsertAcct({row(kT0 + 1, 1, 10, 100, "Ann", "m1"), row(kT0 + 2, 1, 20, 200, "ann", "m2"),
              row(kT0 + 3, 2, 30, 300, "bob", "m1"), row(kT0 + 4, 0, 40, 400, "", "m3"),
              row(kT0 + kHour, 0, 1, 2, "bob", "m4")});
  const auto range = Range(kT0, kT0 + 2 * kHour, kHour);

  // (1 + 1 + 2) / 3 with the remainder dropped; sessions of 0 s take no part.
  StatisticResponse time = Ok(1, range);
  EXPECT_EQ(Values(time, "zarvel.statistic.sestime.column"), (std::vector<double>{1, 0}));
  EXPECT_EQ(time.title(), "zarvel.statistic.connection.time");

  // The users' view: "input" is what the network sent them (acctoutputoctets).
  StatisticResponse traffic = Ok(2, range);
  EXPECT_EQ(Values(traffic, "zarvel.statistic.traffic.input.column"), (std::vector<double>{1000, 2}));
  EXPECT_EQ(Values(traffic, "zarvel.statistic.traffic.output.column"), (std::vector<double>{100, 1}));
  EXPECT_EQ(traffic.title(), "zarvel.statistic.traffic");
  // The dashboard's strict form leaves the guest (empty user name) out.
  StatisticResponse strict = Ok(4, range);
  EXPECT_EQ(Values(strict, "zarvel.statistic.traffic.input.column.short"), (std::vector<double>{600, 2}));
  EXPECT_EQ(Values(strict, "zarvel.statistic.traffic.output.column.short"), (std::vector<double>{60, 1}));

  // Users by lower-cased name and domain (Ann and ann are one), devices by MAC.
  EXPECT_EQ(Values(Ok(6, range), "zarvel.statistic.users.column"), (std::vector<double>{3, 1}));
  EXPECT_EQ(Values(Ok(7, range), "zarvel.statistic.devices.column"), (std::vector<double>{3, 1}));
  // The user filter is a lower-cased LIKE pattern.
  EXPECT_EQ(Values(Ok(5, Range(kT0, kT0 + 2 * kHour, kHour, {{"filter_user", "AN%"}})),
                   "zarvel.statistic.connections.column"),
            (std::vector<double>{2, 0}));
}

TEST_F(TimeStatistic, FiltersAndTheTitlesThatNameThem) {
  AcctRow corpB = At(kT0, "u1", "b.example");
  corpB.acctssid = "Corp";
  AcctRow corpSub = At(kT0, "u2", "x.b.example");
  corpSub.acctssid = "Corp";
  AcctRow guestB = At(kT0, "u3", "b.example");
  AcctRow corpC = At(kT0, "u4", "c.example");
  corpC.acctssid = "Corp";
  corpC.nasipaddress = "10.9.9.9";
  corpC.acctapdomain = "other.ap";
  InsertAcct({corpB, corpSub, guestB, corpC});
  auto count = [&](std::vector<std::pair<std::string, std::string>> params) {
    StatisticResponse r = Ok(5, Range(kT0, kT0 + kHour, kHour, std::move(params)));
    std::vector<double> v = Values(r, "zarvel.statistic.connections.column");
    return std::make_pair(v.empty() ? -1.0 : v[0], r.title());
  };
  using P = std::pair<double, std::string>;
  EXPECT_EQ(count({}), P(4, "zarvel.statistic.connections"));
  EXPECT_EQ(count({{"filter_ssid", "Corp@b.example"}}), P(1, "zarvel.statistic.connections.count.forssid"));
  EXPECT_EQ(count({{"filter_ssid", "Corp@"}}), P(3, "zarvel.statistic.connections.count.forssid"));
  EXPECT_EQ(count({{"filter_nas_ip", "10.9.%"}}), P(1, "zarvel.statistic.connections.count.forip"));
  EXPECT_EQ(count({{"filter_user", "u%"}}), P(4, "zarvel.statistic.connections.count.foruser"));
  // The access-point domain names the title but does not filter these series.
  EXPECT_EQ(count({{"filter_ap_domain", "other.ap"}}), P(4, "zarvel.statistic.connections.count.forapdomain"));
  // Two filters present, even empty: the general title.
  EXPECT_EQ(count({{"filter_user", ""}, {"filter_nas_ip", ""}}), P(4, "zarvel.statistic.connections"));
  EXPECT_EQ(count({{"filter_ssid", "Corp@"}, {"filter_ap_domain", "other.ap"}}), P(3, "zarvel.statistic.connections"));

  // The caller's role domains (with their sub-domains), unless the SSID filter names a domain.
  EXPECT_EQ(count({{"role_domains", ""}}).first, 4);
  EXPECT_EQ(count({{"role_domains", "b.example"}}).first, 3);
  EXPECT_EQ(count({{"role_domains", "b.example c.example"}}).first, 4);
  EXPECT_EQ(count({{"role_domains", "b.example"}, {"filter_ssid", "Corp@c.example"}}).first, 1);
  // Request text is a value, never SQL.
  EXPECT_EQ(count({{"role_domains", "b.example' or 1=1 --"}, {"filter_user", "\\'%"}}).first, 0);

  Call bad = Run(5, Range(kT0, kT0 + kHour, kHour, {{"filter_ssid", "a@b@c"}}));
  EXPECT_EQ(bad.status.error_code(), grpc::StatusCode::UNKNOWN);
  EXPECT_EQ(bad.status.error_message(), "Illegal SSID format: a@b@c(must be 'ssid@domain')");
  const std::string log = d_->Log();
  EXPECT_NE(log.find("msg=\"Problems with SSID\""), std::string::npos) << log;
  EXPECT_NE(log.find("msg=\"Problems with dao\""), std::string::npos) << log;
}

TEST_F(TimeStatistic, CommonStatisticCountsAndAggregates) {
  AcctRow a = At(kT0, "Ann", "a.example");
  a.acctsessiontime = 10;
  a.acctinputoctets = 5;
  a.acctoutputoctets = 50;
  a.acctstoptime = kT0 + 10;
  AcctRow b = At(kT0 + 100, "ann", "a.example");  // the same user, another device
  b.acctsessiontime = 31;
  b.acctinputoctets = 8;
  b.acctoutputoctets = 81;
  b.acctstoptime = kT0 + 3 * kDay;  // finishes after the period
  b.callingstationid = "m2";
  AcctRow broken = At(kT0 + 200, "c", "c.example");  // lacks all three identifiers
  broken.callingstationid = "";
  broken.calledstationid = "";
  broken.nasipaddress = "";
  broken.acctsessiontime = 1;
  broken.acctstoptime = kT0 + 201;
  AcctRow early = At(kT0 - kDay, "d", "a.example");  // started before, finished inside
  early.acctstoptime = kT0 + 5;
  InsertAcct({a, b, broken, early});

  // Both bounds inclusive: "to" is b's start.
  StatisticResponse r = Ok(8, {{"from", std::to_string(kT0)}, {"to", std::to_string(kT0 + 200)}});
  ASSERT_EQ(r.array_size(), 1);
  EXPECT_EQ(r.array(0).time(), 0);
  const std::vector<std::pair<std::string, double>> expected = {
      {"zarvel.statistic.common.connections", 3},
      {"zarvel.statistic.common.finishedConnections", 2},  // a and early
      {"zarvel.statistic.common.users", 2},
      {"zarvel.statistic.common.clients", 3},
      {"zarvel.statistic.common.wrong", 1},
      {"zarvel.statistic.common.notdetected.callingstationid", 1},
      {"zarvel.statistic.common.notdetected.calledstationid", 1},
      {"zarvel.statistic.common.notdetected.nasipaddress", 1},
      {"zarvel.statistic.common.totalValue.inputoctets", 131},
      {"zarvel.statistic.common.min.inputoctets", 0},
      {"zarvel.statistic.common.max.inputoctets", 81},
      {"zarvel.statistic.common.avg.inputoctets", 44},  // 131 / 3 = 43.67, rounded
      {"zarvel.statistic.common.totalValue.outputoctets", 13},
      {"zarvel.statistic.common.min.outputoctets", 0},
      {"zarvel.statistic.common.max.outputoctets", 8},
      {"zarvel.statistic.common.avg.outputoctets", 4},
      {"zarvel.statistic.common.min.sessions", 1},
      {"zarvel.statistic.common.max.sessions", 31},
      {"zarvel.statistic.common.avg.sessions", 14},
  };
  ASSERT_EQ(r.array(0).item_size(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.array(0).item(i).name(), expected[i].first) << i;
    EXPECT_EQ(r.array(0).item(i).value(), expected[i].second) << expected[i].first;
  }

  // The role's domains limit every count; a period without rows gives zeros, means included.
  StatisticResponse c = Ok(8, {{"from", std::to_string(kT0)}, {"to", std::to_string(kT0 + 200)},
                               {"role_domains", "c.example"}});
  ASSERT_EQ(c.array_size(), 1);
  ASSERT_EQ(c.array(0).item_size(), 19);
  EXPECT_EQ(c.array(0).item(0).value(), 1);
  EXPECT_EQ(c.array(0).item(2).value(), 1);
  for (auto params : {std::vector<std::pair<std::string, std::string>>{{"from", "1"}, {"to", "2"}},
                      std::vector<std::pair<std::string, std::string>>{}}) {  // no range: both bounds 0
    StatisticResponse none = Ok(8, params);
    ASSERT_EQ(none.array_size(), 1);
    ASSERT_EQ(none.array(0).item_size(), 19);
    for (const ItemGraphSingle& i : none.array(0).item()) EXPECT_EQ(i.value(), 0) << i.name();
  }
}

TEST_F(TimeStatistic, OnlineUsersLookFourteenDaysBackFromTheRequestedStart) {
  auto session = [](int64_t start, int64_t stop, std::string mac) {
    AcctRow r = At(start);
    r.acctstoptime = stop;
    r.callingstationid = std::move(mac);
    return r;
  };
  InsertAcct({session(kT0 - 13 * kDay, kT0 + kHour, "long"),      // online in the first day
              session(kT0 - 15 * kDay, kT0 + 30 * kHour, "older"),  // started before the look-back
              session(kT0 + 2 * kHour, kT0 + 26 * kHour, "span"),   // both days
              session(kT0 + 25 * kHour, kT0 + 26 * kHour, "late")});
  StatisticResponse r = Ok(9, Range(kT0, kT0 + 2 * kDay, kDay));
  EXPECT_EQ(Times(r), (std::vector<int64_t>{kT0, kT0 + kDay}));
  EXPECT_EQ(Values(r, ""), (std::vector<double>{2, 2}));
}

TEST_F(TimeStatistic, DashboardTotalsFilterBySsidTypeApDomainAndNas) {
  auto row = [](std::string apDomain, int ssidtype, std::string nas, uint64_t in, uint64_t out) {
    AcctRow r = At(kT0 + 10);
    r.acctapdomain = std::move(apDomain);
    r.ssidtype = ssidtype;
    r.nasipaddress = std::move(nas);
    r.acctinputoctets = in;
    r.acctoutputoctets = out;
    return r;
  };
  InsertAcct({row("ap.city", 0, "10.0.0.1", 1, 10), row("floor.ap.city", 0, "10.0.0.2", 2, 20),
              row("ap.city", 1, "10.0.0.1", 4, 40), row("other", 0, "10.1.0.1", 8, 80)});
  auto total = [&](int function, std::vector<std::pair<std::string, std::string>> params, std::string item = "") {
    std::vector<double> v = Values(Ok(function, Range(kT0, kT0 + kHour, kHour, std::move(params))), item);
    return v.size() == 1 ? v[0] : -1;
  };
  EXPECT_EQ(total(12, {}), 3);  // hotspot by default
  EXPECT_EQ(total(12, {{"client_type", "Enterprise"}}), 1);
  EXPECT_EQ(total(12, {{"filter_ap_domain", "ap.city"}}), 1);
  EXPECT_EQ(total(12, {{"filter_ap_domain", ".ap.city"}}), 2);
  EXPECT_EQ(total(12, {{"filter_ap_domain", ".city"}, {"filter_nas_ip", "10.0.%"}}), 2);
  EXPECT_EQ(total(13, {}, "acctoutputoctets"), 110);
  EXPECT_EQ(total(13, {{"traffic_type", "in"}}, "acctinputoctets"), 11);
  EXPECT_EQ(total(13, {{"traffic_type", "IN"}}, "acctoutputoctets"), 110);
  EXPECT_EQ(total(13, {{"traffic_type", "in"}, {"client_type", "enterprise"}}, "acctinputoctets"), 4);
  EXPECT_EQ(total(9, {{"filter_ap_domain", ".ap.city"}}), 1);  // one device
}

TEST_F(TimeStatistic, RegistrationSeries) {
  auto reg = [](int64_t created, int64_t updated, std::string category, std::optional<std::string> auth) {
    RadstatRow r;
    r.create_date = created;
    r.user_update_date = updated;
    r.category = std::move(category);
    r.auth_type = std::move(auth);
    return r;
  };
  ASSERT_TRUE(d_->mysql()
                  .Insert({reg(kT0, kT0 + kHour, "hotspot", "1"), reg(kT0 + kHour - 1, kT0 + kHour, "bras", "1"),
                           reg(kT0 + 10, kT0 + 20, "voucher", "1"), reg(kT0 + 30, kT0 + 30, "pms", "7"),
                           reg(kT0 + kHour, kT0 + kHour, "pms", ""),
                           reg(kT0 + 2 * kHour, kT0 + 2 * kHour, "hotspot", std::nullopt)})
                  .ok());
  const auto range = Range(kT0, kT0 + 2 * kHour, kHour);
  // Created hotspot users: registration categories only (the voucher row is not one); the
  // rows on the hour belong to the hour they start; the stop time is outside.
  EXPECT_EQ(Values(Ok(10, range), ""), (std::vector<double>{3, 1}));
  // Updates count every category, by the update time.
  EXPECT_EQ(Values(Ok(11, range), ""), (std::vector<double>{2, 3}));
  // Authentication types of created users: the five classes always, others added, the empty
  // one ignored, the voucher user left out.
  StatisticResponse auth = Ok(15, range);
  ASSERT_EQ(auth.array_size(), 2);
  std::map<std::string, double> first, second;
  for (const ItemGraphSingle& i : auth.array(0).item()) first[i.name()] = i.value();
  for (const ItemGraphSingle& i : auth.array(1).item()) second[i.name()] = i.value();
  EXPECT_EQ(first, (std::map<std::string, double>{{"0", 0}, {"1", 2}, {"2", 0}, {"3", 0}, {"4", 0}, {"7", 1}}));
  EXPECT_EQ(second, (std::map<std::string, double>{{"0", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}}));
}

TEST_F(TimeStatistic, StepsThatCannotWalkAreRefusedBeforeAnyQuery) {
  d_->Mark();
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    std::string message;
  };
  const std::string from = std::to_string(kT0), to = std::to_string(kT0 + 30 * kDay);
  const Case cases[] = {
      {{{"step", "0"}}, "parameter \"step\" must be a whole number of seconds above 0, not \"0\""},
      {{{"step", "-900"}}, "parameter \"step\" must be a whole number of seconds above 0, not \"-900\""},
      {{{"step", "hour"}}, "parameter \"step\" must be a whole number of seconds above 0, not \"hour\""},
      {{{"from", from}, {"to", to}, {"step", "1"}},
       "parameter \"step\" = 1 cuts the range from " + from + " to " + to + " into more than 100000 buckets"},
  };
  for (int function : {1, 2, 5, 9, 10, 12, 13, 15}) {
    for (const Case& c : cases) {
      Call call = Run(function, c.params);
      EXPECT_EQ(call.status.error_code(), grpc::StatusCode::INVALID_ARGUMENT) << function;
      EXPECT_EQ(call.status.error_message(), c.message) << function;
    }
  }
  const std::string log = d_->SinceMark();
  EXPECT_EQ(log.find("radacct"), std::string::npos) << log;
  EXPECT_EQ(log.find("radstat"), std::string::npos) << log;
  EXPECT_EQ(log.find("level=error"), std::string::npos) << log;
  // A step is only read where a series is drawn: the common statistic does not refuse it.
  EXPECT_TRUE(Run(8, {{"step", "0"}}).status.ok());
}

TEST_F(TimeStatistic, UnsupportedFunctionsAndTheDefaultRange) {
  for (int function : {0, 3, 16, 99, -1}) {
    Call call = Run(function, {});
    EXPECT_EQ(call.status.error_code(), grpc::StatusCode::UNKNOWN) << function;
    EXPECT_EQ(call.status.error_message(), "unsupported action") << function;
  }
  EXPECT_NE(d_->Log().find("msg=\"Unsupported action\""), std::string::npos);

  // No range: 30 days up to the current quarter hour of UTC, in 6-hour buckets from its hour.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  StatisticResponse r = Ok(12, {});
  ASSERT_GE(r.array_size(), 120);
  ASSERT_LE(r.array_size(), 121);
  const int64_t quarter = now - now % 900;
  EXPECT_GE(r.array(0).time(), quarter - 30 * kDay - 900);
  EXPECT_LE(r.array(0).time(), quarter - 30 * kDay);
  for (int i = 2; i < r.array_size(); ++i) EXPECT_EQ(r.array(i).time() - r.array(i - 1).time(), 21600) << i;
  EXPECT_EQ(r.array(1).time() % kHour, 0);
  EXPECT_LT(r.array(r.array_size() - 1).time(), quarter);
  EXPECT_EQ(Ok(1, {}).title(), "zarvel.statistic.connection.time");
}

TEST_F(TimeStatistic, DatabaseFailureIsUnknownWithTheServerText) {
  ASSERT_TRUE(d_->ch().pool().Query("DROP TABLE radacct").ok());
  for (int function : {1, 2, 5, 6, 8, 9, 12, 13}) {
    Call call = Run(function, Range(kT0, kT0 + kHour, kHour));
    EXPECT_EQ(call.status.error_code(), grpc::StatusCode::UNKNOWN) << function;
    EXPECT_NE(call.status.error_message().find("doesn't exist"), std::string::npos) << call.status.error_message();
  }
  ASSERT_TRUE(d_->mysql().pool()->Query("DROP TABLE radstat", {}).ok());
  for (int function : {10, 11, 15}) {
    Call call = Run(function, Range(kT0, kT0 + kHour, kHour));
    EXPECT_EQ(call.status.error_code(), grpc::StatusCode::UNKNOWN) << function;
    EXPECT_NE(call.status.error_message().find("radstat"), std::string::npos) << call.status.error_message();
  }
  const std::string log = d_->Log();
  for (const char* record : {"Problems with dao", "Can't get session time sum", "Can't get traffic statistic",
                             "Can't get users count", "Can't get count of lower(username), domain",
                             "Can't get accounting list size", "Can't get result from clickhouse",
                             "Can't get total traffic for period"}) {
    EXPECT_NE(log.find(std::string("msg=\"") + record + "\""), std::string::npos) << record;
  }
}

}  // namespace
