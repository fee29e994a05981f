// Top active users: named accounts of a domain and an SSID type, ranked by one of six keys.
#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

// Seeds three accounts at or below a.example that must be ranked, beside rows that each miss a
// condition, and asks GetTopActiveUsers for them. Top fills in the window and the usual arguments,
// and Ranking reduces its answer to the names in order. The rows to be left out carry 9000 octets
// each way, more than any ranked account, so one that got in would change the rankings.
class TopUsers : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
    // Every key ranks the three accounts differently, with no ties.
    Insert({
        RowAt(kT).user("u1", "a.example").octets(1000, 0).session(10),
        RowAt(kT).user("u2", "a.example").octets(0, 1000).session(50),
        RowAt(kT + 1).user("U2", "a.example").octets(0, 1000).session(50),
        RowAt(kT).user("u3", "b.a.example").octets(500, 600).session(0),  // counts as 1 s
        // Never ranked:
        RowAt(kT).user("late", "a.example").octets(9000, 9000).session(100),  // stops at the end
        RowAt(kT + 50).user("later", "a.example").octets(9000, 9000).session(51),
        RowAt(kT - 1).user("early", "a.example").octets(9000, 9000),
        RowAt(kT).user("", "a.example").octets(9000, 9000),                // a guest
        RowAt(kT).user("corp", "a.example").ssid("Corp", 1).octets(9000, 9000),
        RowAt(kT).user("other", "other.example").octets(9000, 9000),
    });
  }

  // The default page of ten is larger than the three accounts, so a ranking by key alone shows
  // them all.
  absl::StatusOr<dao::TopActiveUsers> Top(const std::string& orderBy, uint32_t count = 10, uint32_t offset = 0,
                                          models::SsidType type = models::kHotspot,
                                          const std::string& domain = ".a.example") {
    return dao_.GetTopActiveUsers(domain, orderBy, kT, kT + 100, count, offset, type);
  }
  std::vector<std::string> Ranking(const std::string& orderBy) {
    absl::StatusOr<dao::TopActiveUsers> top = Top(orderBy);
    // A failed query is reported here and then yields an empty ranking, so the test goes on to its
    // next key.
    EXPECT_TRUE(top.ok()) << top.status();
    std::vector<std::string> names;
    if (top.ok()) {
      for (const dao::activeUserStat& u : top->users) names.push_back(u.username);
    }
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(TopUsers, EachKeyRanksDescending) {
  struct Case {
    std::string key;
    Names ranking;
  };
  // The averages divide by session seconds, which reorders the accounts: u2 leads by total with
  // 2000 but comes last with 2000 / 100 = 20, behind u1 with 1000 / 10 = 100 and u3 with 1100 / 1.
  const Case cases[] = {
      {"octets_total", {"u2", "u3", "u1"}},      // 2000, 1100, 1000
      {"octets_in", {"u1", "u3", "u2"}},         // 1000, 500, 0
      {"octets_out", {"u2", "u3", "u1"}},        // 2000, 600, 0
      {"octets_total_avg", {"u3", "u1", "u2"}},  // 1100, 100, 20 per second
      {"octets_in_avg", {"u3", "u1", "u2"}},     // 500, 100, 0
      {"octets_out_avg", {"u3", "u2", "u1"}},    // 600, 20, 0
  };
  for (const Case& c : cases) EXPECT_EQ(Ranking(c.key), c.ranking) << c.key;
}

TEST_F(TopUsers, FiguresOfOneAccount) {
  // One account is asked for, the leader by this key, while totalCount still covers all three.
  absl::StatusOr<dao::TopActiveUsers> top = Top("octets_total_avg", 1);
  ASSERT_TRUE(top.ok()) << top.status();
  EXPECT_EQ(top->totalCount, 3u);
  ASSERT_EQ(top->users.size(), 1u);
  const dao::activeUserStat& u3 = top->users[0];
  EXPECT_EQ(u3.domain, "b.a.example");
  EXPECT_EQ(u3.octetsTotal, 1100);
  EXPECT_EQ(u3.octetsIn, 500);
  EXPECT_EQ(u3.octetsOut, 600);
  // The stored length of 0 is taken as one second, so each average equals its octets.
  EXPECT_DOUBLE_EQ(u3.octetsTotalAvg, 1100.0);
  EXPECT_DOUBLE_EQ(u3.octetsInAvg, 500.0);
  EXPECT_DOUBLE_EQ(u3.octetsOutAvg, 600.0);
}

TEST_F(TopUsers, PagesAndTotals) {
  struct Case {
    uint32_t count;
    uint32_t offset;
    models::SsidType type;
    std::string domain;
    size_t listed;
    uint64_t total;
  };
  // The total does not depend on the page: it stays 3 with a limit of 0 and with offset 5, past
  // the last account. The single enterprise account is corp.
  const Case cases[] = {
      {0, 0, models::kHotspot, ".a.example", 0, 3},  // limit 0
      {2, 1, models::kHotspot, ".a.example", 2, 3},
      {10, 5, models::kHotspot, ".a.example", 0, 3},
      {10, 0, models::kHotspot, "a.example", 2, 2},  // without the leading ".", one domain
      {10, 0, models::kHotspot, "", 4, 4},           // every domain
      {10, 0, models::kEnterprise, "", 1, 1},
      {10, 0, models::kEquipment, "", 0, 0},
  };
  for (const Case& c : cases) {
    absl::StatusOr<dao::TopActiveUsers> top = Top("octets_in", c.count, c.offset, c.type, c.domain);
    ASSERT_TRUE(top.ok()) << top.status();
    EXPECT_EQ(top->users.size(), c.listed) << c.domain << " " << c.count << " " << c.offset;
    EXPECT_EQ(top->totalCount, c.total) << c.domain << " " << c.count << " " << c.offset;
  }
}

TEST_F(TopUsers, AnyOtherKeyIsRefusedAndNeverReachesTheDatabase) {
  // A key has to match exactly: upper case is refused, and so is a valid key with more text after
  // it.
  for (const std::string key : {"", "username", "OCTETS_IN", "octets_in desc, (select 1)", "octets_in; DROP TABLE radacct"}) {
    absl::StatusOr<dao::TopActiveUsers> top = Top(key);
    EXPECT_EQ(top.status().code(), absl::StatusCode::kInvalidArgument) << key;
  }
  // A valid key still ranks all three accounts, so the table and its rows are intact after the
  // refusals.
  EXPECT_EQ(Ranking("octets_in").size(), 3u);
}

}  // namespace
}  // namespace entities
