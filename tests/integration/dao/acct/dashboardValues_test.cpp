// The dashboard single figures against the real ClickHouse: the two period forms, what a
// figure over no session gives, the return slots, and failures.
#include <cmath>
#include <map>
#include <string>

#include "dashboardFixture.h"

namespace dashboardtest {
namespace {

using models::kHotspot;

AcctRow UserSession(const char* user, const char* domain, const char* mac, int64_t start, uint64_t out) {
  AcctRow r = Session(start, mac);
  r.username = user;
  r.domain = domain;
  r.acctoutputoctets = out;
  return r;
}

TEST_F(DashboardDao, DistinctCountsLeaveOutTheEndTheOtherFiguresIncludeIt) {
  const int64_t s = At("2021-03-01 00:00:00");
  const int64_t e = At("2021-03-02 00:00:00");
  AcctRow upper = UserSession("ALICE", "hotel.net", "B", s + 60, 10);  // alice again, another device
  upper.nasipaddress = "10.9.0.1";
  AcctRow mall = UserSession("alice", "mall.net", "A", s + 120, 1);  // another user of the same name
  mall.acctapdomain = "mall.net";
  Insert({
      UserSession("carol", "hotel.net", "D", s - 1, 5),
      UserSession("alice", "hotel.net", "A", s, 100),
      upper,
      mall,
      UserSession("bob", "hotel.net", "C", e, 1000),  // on the end
  });
  struct Case {
    int64_t start;
    int64_t end;
    const char* apDomain;
    const char* nasIP;
    double users;
    double macs;
    double sum;  // over [start, end]
  };
  const Case cases[] = {
      {s, e, "", "", 2, 2, 1111},
      {s, e + 1, "", "", 3, 3, 1111},
      {s, s, "", "", 0, 0, 100},
      {s - 1, s, "", "", 1, 1, 105},
      {s, e + 1, "mall.net", "", 1, 1, 1},
      {s, e + 1, "", "10.9.%", 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start - s) + ".." + std::to_string(c.end - s) + " " + c.apDomain + " " + c.nasIP);
    EXPECT_EQ(Ok(dao_.GetTotalUniqueUsersAtRadacct(c.start, c.end, c.apDomain, c.nasIP, kHotspot)), c.users);
    EXPECT_EQ(Ok(dao_.GetUniqueMacsAtRadacct(c.start, c.end, c.apDomain, c.nasIP, kHotspot)), c.macs);
    EXPECT_EQ(Ok(dao_.GetSummValue(c.start, c.end, c.apDomain, c.nasIP, "acctoutputoctets", kHotspot)), c.sum);
  }
  EXPECT_EQ(Ok(dao_.GetAverageValue(s, e, "", "acctoutputoctets", kHotspot)), 1111 / 4.0);
}

TEST_F(DashboardDao, FiguresOverNoSessionKeepNaNOrGiveZeroByOperation) {
  Insert({Session(At("2021-03-01 12:00:00"))});
  const int64_t start = At("2021-03-02 00:00:00");
  // Means over no session are NaN; the per-device daily mean turns it into 0.
  const std::map<std::string, bool> nan = {
      {"GetAverageValue", true},
      {"GetAverageUserValuePerHour/time", true},
      {"GetAverageUserValuePerHour/traffic", true},
  };
  for (const ValueOperation& op : EveryValueOperation()) {
    absl::StatusOr<double> value = op.run(dao_, start, start + 86400);
    ASSERT_TRUE(value.ok()) << op.name << ": " << value.status();
    if (nan.contains(op.name)) {
      EXPECT_TRUE(std::isnan(*value)) << op.name << ": " << *value;
    } else {
      EXPECT_EQ(*value, 0) << op.name;
    }
  }
}

TEST_F(DashboardDao, MaybeReturnCountsEachUserOncePerSlot) {
  const int64_t b = 1614556800;  // 2021-03-01 00:00 UTC, a multiple of 86400 and of 3600
  AcctRow elsewhere = UserSession("user2", "d2.net", "C", b + 100, 0);
  elsewhere.acctapdomain = "x.net";
  Insert({
      UserSession("user1", "d1.net", "A", b, 0),
      UserSession("user1", "d1.net", "A", b + 86400, 0),
      UserSession("user1", "d1.net", "A", b + 172800, 0),  // on the end: counted
      UserSession("user2", "d1.net", "B", b + 100, 0),
      UserSession("user2", "d1.net", "B", b + 200, 0),
      UserSession("USER2", "d1.net", "B", b + 300, 0),
      UserSession("user2", "d1.net", "B", b + 3000, 0),  // the next hour's slot when rounded
      elsewhere,
      UserSession("user3", "d1.net", "D", b + 172801, 0),  // after the end
  });
  struct Case {
    int64_t period;
    const char* apDomain;
    double want;
  };
  const Case cases[] = {
      {86400, "", 3 + 1 + 1},
      {3600, "", 3 + 2 + 1},
      {86400, "x.net", 1},
      // Not a meaningful period, but not a failure either: the database divides in floating
      // point, so 0 puts every session in one slot and a negative period mirrors the slots.
      {0, "", 3},
      {-86400, "", 3 + 1 + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ok(dao_.GetTotalUserMaybeReturn(b, b + 172800, c.apDomain, kHotspot, c.period)), c.want)
        << c.period << " " << c.apDomain;
  }
}

TEST_F(DashboardDao, DatabaseFailureComesBackFromEveryOperation) {
  ASSERT_TRUE(ch_->pool().Query("DROP TABLE radacct").ok());
  auto expectTableError = [](const std::string& name, const absl::Status& status) {
    EXPECT_FALSE(status.ok()) << name;
    EXPECT_NE(status.message().find("radacct"), std::string::npos) << name << ": " << status;
  };
  for (const ListOperation& op : EveryListOperation()) expectTableError(op.name, op.run(dao_, 0, 86400).status());
  for (const ValueOperation& op : EveryValueOperation()) expectTableError(op.name, op.run(dao_, 0, 86400).status());
}

}  // namespace
}  // namespace dashboardtest
