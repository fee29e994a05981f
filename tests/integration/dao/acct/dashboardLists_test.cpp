// The dashboard lists against the real ClickHouse: weekday and hour averages, the caps on
// session time, and the two tops with their filters.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dashboardFixture.h"

namespace dashboardtest {
namespace {

using models::kEnterprise;
using models::kEquipment;
using models::kHotspot;

// The divisor is the number of dates that have sessions, not the number of dates in the period.
// Divided by all eight dates, the four sessions at 10 o'clock would give 0.5 instead of 2.
TEST_F(DashboardDao, OnlineAndSessionAveragesCountOnlyDaysAndHoursWithSessions) {
  // The period touches two Mondays, so the Monday figures are true averages over two dates. The
  // item names are weekday numbers, with Monday as "1" and Sunday as "7".
  const int64_t start = At("2021-03-01 00:00:00");  // a Monday
  const int64_t end = At("2021-03-08 10:10:00");    // the next Monday
  // The rows next to both ends test the bounds. If device D, one second after the end, were
  // counted, Monday would show 2 devices and 2.5 sessions.
  Insert({
      Session(At("2021-02-28 23:59:59"), "E"),  // before the period
      Session(At("2021-03-01 10:05:00"), "A"),
      Session(At("2021-03-01 10:30:00"), "A"),
      Session(At("2021-03-01 10:40:00"), "B"),
      Session(At("2021-03-03 23:59:59"), "A"),  // Wednesday
      Session(end, "C"),                        // on the end: counted
      Session(end + 1, "D"),
  });
  // Monday: 2 devices and 3 sessions on the 1st, 1 and 1 on the 8th; Tuesday has no session and
  // no item. The same for 10 o'clock.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageOnlineUsersByDayOfWeek(start, end, "", "", kHotspot))),
            (std::map<std::string, double>{{"1", 1.5}, {"3", 1}}));
  // Monday has (3 + 1) / 2 sessions. Device A's two sessions on the 1st count separately here, but
  // as one device in the figure above.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageSessionByDayOfWeek(start, end, "", "", kHotspot))),
            (std::map<std::string, double>{{"1", 2}, {"3", 1}}));
  // The item "23" comes from Wednesday alone, as the session at 23:59:59 on 28 February lies
  // before the period.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageOnlineUsersByHourOfDay(start, end, "", "", kHotspot))),
            (std::map<std::string, double>{{"10", 1.5}, {"23", 1}}));
  EXPECT_EQ(ByName(Ok(dao_.GetAverageSessionByHourOfDay(start, end, "", "", kHotspot))),
            (std::map<std::string, double>{{"10", 2}, {"23", 1}}));
}

// The same traffic is averaged over three different divisors: sessions, dates or clock hours, and
// devices within a date or clock hour. The rows are chosen so that Monday gives a different figure
// for each.
TEST_F(DashboardDao, ValueAveragesPerSessionPerDeviceAndPerDayOrHour) {
  // The times are written in the server's zone, so "09:00:00" falls in the item "9" whatever zone
  // the process runs in.
  auto traffic = [&](const char* serverTime, const char* mac, uint64_t in) {
    AcctRow r = Session(At(serverTime), mac);
    r.acctinputoctets = in;
    return r;
  };
  Insert({
      traffic("2021-03-01 00:15:00", "A", 100),
      traffic("2021-03-01 09:00:00", "A", 300),
      traffic("2021-03-01 09:40:00", "B", 100),
      traffic("2021-03-02 09:30:00", "A", 50),
      traffic("2021-03-03 23:59:59", "A", 70),
      traffic("2021-03-07 12:00:00", "A", 10),  // Sunday
      traffic("2021-03-08 09:10:00", "A", 1000),
  });
  const int64_t start = At("2021-03-01 00:00:00");
  const int64_t end = At("2021-03-08 23:59:59");
  using Map = std::map<std::string, double>;
  // Each result is computed while the table is being built, so all six queries have run before the
  // first one is checked.
  struct Case {
    const char* what;
    absl::StatusOr<Items> got;
    Map want;
  };
  const Case cases[] = {
      // Per session: Monday (100 + 300 + 100 + 1000) / 4.
      {"value by weekday", dao_.GetAverageValueByDayOfWeek(start, end, "", "acctinputoctets", kHotspot),
       {{"1", 375}, {"2", 50}, {"3", 70}, {"7", 10}}},
      // Per day: Monday (500 + 1000) / 2.
      {"day value by weekday", dao_.GetAverageDayValueByDayOfWeek(start, end, "", "", "acctinputoctets", kHotspot),
       {{"1", 750}, {"2", 50}, {"3", 70}, {"7", 10}}},
      // Per device and day: Monday (400 + 100 + 1000) / 3.
      {"device day value by weekday",
       dao_.GetAverageUserValuePerDayByDayOfWeek(start, end, "", "", "acctinputoctets", kHotspot),
       {{"1", 500}, {"2", 50}, {"3", 70}, {"7", 10}}},
      // Per session: 9 o'clock (300 + 100 + 50 + 1000) / 4.
      {"value by hour", dao_.GetAverageValueByHourOfDay(start, end, "", "acctinputoctets", kHotspot),
       {{"0", 100}, {"9", 362.5}, {"12", 10}, {"23", 70}}},
      // Per clock hour: 9 o'clock (400 + 50 + 1000) / 3.
      {"hour value by hour", dao_.GetAverageHourValueByByHourOfDay(start, end, "", "", "acctinputoctets", kHotspot),
       {{"0", 100}, {"9", 1450.0 / 3}, {"12", 10}, {"23", 70}}},
      // Per device and clock hour: 9 o'clock (300 + 100 + 50 + 1000) / 4.
      {"device hour value by hour",
       dao_.GetAverageUserValuePerHourByHourOfDay(start, end, "", "", "acctinputoctets", kHotspot),
       {{"0", 100}, {"9", 362.5}, {"12", 10}, {"23", 70}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.got.ok()) << c.what << ": " << c.got.status();
    Map got = ByName(*c.got);
    // The sizes must be compared first. The lookup below adds a missing name with the value 0, so
    // an unexpected extra item would otherwise go unnoticed; a missing one still fails, because no
    // expected value is 0.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    // Compared as doubles with a small tolerance, since 1450 / 3 has no exact binary form.
    for (const auto& [name, value] : c.want) EXPECT_DOUBLE_EQ(got[name], value) << c.what << " " << name;
  }
}

// A session's whole time belongs to the day and hour in which it started, so a sum can exceed the
// length of that day or hour. The caps bound it for each device before the average is taken.
TEST_F(DashboardDao, SessionTimeIsCappedPerDeviceAndDayOrHourTrafficIsNot) {
  // Sets time and traffic on the same row, so both columns go through the same grouping and only
  // the cap can make them differ.
  auto session = [&](const char* serverTime, const char* mac, uint64_t seconds, uint64_t in) {
    AcctRow r = Session(At(serverTime), mac);
    r.acctsessiontime = seconds;
    r.acctinputoctets = in;
    return r;
  };
  // Device A has 72000 + 36000 = 108000 seconds on one day, over the daily cap although neither
  // session alone exceeds it. The cap must therefore apply to the sum and not to each session.
  Insert({
      session("2021-03-01 01:00:00", "A", 72000, 100000),  // 20 hours
      session("2021-03-01 02:00:00", "A", 36000, 50000),   // 10 more, started the same day
      session("2021-03-01 01:30:00", "B", 1800, 10),
  });
  const int64_t start = At("2021-03-01 00:00:00");
  const int64_t end = At("2021-03-01 23:59:59");
  using Map = std::map<std::string, double>;

  // A: 30 hours count as 86400 for the day, and each hour's sum as 3600.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageUserValuePerDayByDayOfWeek(start, end, "", "", "acctsessiontime", kHotspot))),
            (Map{{"1", (86400 + 1800) / 2}}));
  // In hour 1 device A's 72000 seconds become 3600 and device B keeps 1800, which gives 2700. Hour
  // 2 holds only device A's second session, also cut to 3600.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageUserValuePerHourByHourOfDay(start, end, "", "", "acctsessiontime", kHotspot))),
            (Map{{"1", (3600 + 1800) / 2}, {"2", 3600}}));
  // The single-number form uses the same cap: (86400 + 1800) / 2 = 44100.
  EXPECT_EQ(Ok(dao_.GetAverageUserValuePerDay(start, end, "", "", "acctsessiontime", kHotspot)), (86400 + 1800) / 2);
  // There are three pairs of device and hour: A in hours 1 and 2, and B in hour 1. The average is
  // 9000 / 3 = 3000.
  EXPECT_EQ(Ok(dao_.GetAverageUserValuePerHour(start, end, "", "acctsessiontime", kHotspot)), (3600 + 3600 + 1800) / 3);
  // Not per device: no cap.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageDayValueByDayOfWeek(start, end, "", "", "acctsessiontime", kHotspot))),
            (Map{{"1", 72000 + 36000 + 1800}}));

  // The same figures over traffic keep sums far above the caps.
  EXPECT_EQ(ByName(Ok(dao_.GetAverageUserValuePerDayByDayOfWeek(start, end, "", "", "acctinputoctets", kHotspot))),
            (Map{{"1", (150000 + 10) / 2}}));
  EXPECT_EQ(ByName(Ok(dao_.GetAverageUserValuePerHourByHourOfDay(start, end, "", "", "acctinputoctets", kHotspot))),
            (Map{{"1", (100000 + 10) / 2}, {"2", 50000}}));
  EXPECT_EQ(Ok(dao_.GetAverageUserValuePerDay(start, end, "", "", "acctinputoctets", kHotspot)), (150000 + 10) / 2);
  // 150010 does not divide evenly by 3, hence the floating-point divisor and the tolerant
  // comparison. The integer divisions above are exact.
  EXPECT_DOUBLE_EQ(Ok(dao_.GetAverageUserValuePerHour(start, end, "", "acctinputoctets", kHotspot)),
                   (100000 + 50000 + 10) / 3.0);
}

// Both tops run over the same rows and filters, one ordered by the number of sessions and the
// other by summed traffic.
TEST_F(DashboardDao, TopsByApDomainFollowTheDomainNasAndSsidTypeFilters) {
  // All sessions start at this instant, and the queries use it as both start and end; this works
  // because both bounds are inclusive.
  const int64_t t = At("2021-03-01 12:00:00");
  auto at = [&](const char* apDomain, const char* nas, uint64_t out, int ssidtype = kHotspot) {
    AcctRow r = Session(t);
    r.acctapdomain = apDomain;
    r.nasipaddress = nas;
    r.acctoutputoctets = out;
    r.ssidtype = ssidtype;
    return r;
  };
  // The domains with many sessions carry little traffic, so the two tops come out in different
  // orders: hall.hotel.net leads with 4 sessions but has only 40 octets, against 2000 for
  // bar.hotel.net. No two totals within a top are equal, which keeps the expected order
  // determined.
  Insert({
      at("hall.hotel.net", "10.1.0.1", 10), at("hall.hotel.net", "10.1.0.2", 10),
      at("hall.hotel.net", "10.1.0.3", 10), at("hall.hotel.net", "10.2.0.1", 10),
      at("hotel.net", "10.2.0.5", 100), at("hotel.net", "10.2.0.5", 100), at("hotel.net", "10.2.0.5", 100),
      at("bar.hotel.net", "10.1.0.7", 1000), at("bar.hotel.net", "10.1.0.7", 1000),
      at("mall.net", "10.1.0.9", 5),
      at("hall.hotel.net", "10.1.0.1", 7, kEnterprise),
      at("o'hara.net", "10.1.0.1", 9, kEquipment),
  });
  using List = std::vector<std::pair<std::string, double>>;
  struct Case {
    const char* apDomain;
    const char* nasIP;
    models::SsidType ssidtype;
    List sessions;
    List traffic;
  };
  // The NAS filter is a pattern that works on rows, not on whole domains: "10.1.%" keeps three of
  // the four hall.hotel.net sessions and leaves hotel.net out altogether. The last two cases hold
  // quotes that must stay part of the text; no row has such a domain or address, so both tops are
  // empty.
  const Case cases[] = {
      {"", "", kHotspot,
       {{"hall.hotel.net", 4}, {"hotel.net", 3}, {"bar.hotel.net", 2}, {"mall.net", 1}},
       {{"bar.hotel.net", 2000}, {"hotel.net", 300}, {"hall.hotel.net", 40}, {"mall.net", 5}}},
      {"hotel.net", "", kHotspot, {{"hotel.net", 3}}, {{"hotel.net", 300}}},  // that domain alone
      {".hotel.net", "", kHotspot,
       {{"hall.hotel.net", 4}, {"hotel.net", 3}, {"bar.hotel.net", 2}},
       {{"bar.hotel.net", 2000}, {"hotel.net", 300}, {"hall.hotel.net", 40}}},
      {".net", "", kHotspot,  // a root with a dot: every domain
       {{"hall.hotel.net", 4}, {"hotel.net", 3}, {"bar.hotel.net", 2}, {"mall.net", 1}},
       {{"bar.hotel.net", 2000}, {"hotel.net", 300}, {"hall.hotel.net", 40}, {"mall.net", 5}}},
      {"", "10.1.%", kHotspot,
       {{"hall.hotel.net", 3}, {"bar.hotel.net", 2}, {"mall.net", 1}},
       {{"bar.hotel.net", 2000}, {"hall.hotel.net", 30}, {"mall.net", 5}}},
      {".hotel.net", "10.2.%", kHotspot, {{"hotel.net", 3}, {"hall.hotel.net", 1}},
       {{"hotel.net", 300}, {"hall.hotel.net", 10}}},
      {"", "", kEnterprise, {{"hall.hotel.net", 1}}, {{"hall.hotel.net", 7}}},
      {"o'hara.net", "", kEquipment, {{"o'hara.net", 1}}, {{"o'hara.net", 9}}},
      {"hall.hotel.net' or '1'='1", "", kHotspot, {}, {}},
      {"", "10.1.0.1' or '1'='1", kHotspot, {}, {}},
  };
  for (const Case& c : cases) {
    // The filters identify the case in a failure message, as the cases have no names.
    SCOPED_TRACE(std::string(c.apDomain) + " / " + c.nasIP + " / " + std::to_string(c.ssidtype));
    absl::StatusOr<Items> sessions = dao_.GetTopTotalSessionsByApdomain(t, t, c.apDomain, c.nasIP, c.ssidtype);
    ASSERT_TRUE(sessions.ok()) << sessions.status();
    // Compared in order, because the ranking is part of a top's answer; the averages above are
    // compared by name instead.
    EXPECT_EQ(InOrder(*sessions), c.sessions);
    absl::StatusOr<Items> traffic =
        dao_.GetSumValuesTopByApdomain(t, t, c.apDomain, c.nasIP, "acctoutputoctets", c.ssidtype);
    ASSERT_TRUE(traffic.ok()) << traffic.status();
    EXPECT_EQ(InOrder(*traffic), c.traffic);
  }
}

// Without sessions a list has no items at all, rather than an item of zero for each weekday or
// hour.
TEST_F(DashboardDao, EveryListIsEmptyWithoutSessions) {
  // One session lies twelve hours before the period, so the lists are empty because of the bounds
  // and not because the table is.
  Insert({Session(At("2021-03-01 12:00:00"))});
  const int64_t start = At("2021-03-02 00:00:00");
  for (const ListOperation& op : EveryListOperation()) {
    absl::StatusOr<Items> items = op.run(dao_, start, start + 86400);
    ASSERT_TRUE(items.ok()) << op.name << ": " << items.status();
    EXPECT_TRUE(items->empty()) << op.name;
  }
}

}  // namespace
}  // namespace dashboardtest
