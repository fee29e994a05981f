// Access points of one access-point domain: one entry per (NAS address, AP identifier) group.
#include <algorithm>
#include <tuple>

#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

class AccessPoints : public EntityDb {
 protected:
  // The entries sorted by NAS address and AP id: the database gives groups in no fixed order.
  std::vector<dao::ApAcctStat> List(const std::string& apDomain, const NameDomain* ssid = nullptr,
                                    int64_t start = kT, int64_t stop = kT + 100) {
    absl::StatusOr<std::vector<dao::ApAcctStat>> list = dao_.MakeApAcctStats(apDomain, ssid, start, stop);
    EXPECT_TRUE(list.ok()) << list.status();
    if (!list.ok()) return {};
    std::sort(list->begin(), list->end(), [](const dao::ApAcctStat& a, const dao::ApAcctStat& b) {
      return std::tie(a.key.NasIP, a.key.ApID) < std::tie(b.key.NasIP, b.key.ApID);
    });
    return *list;
  }
};

TEST_F(AccessPoints, OneEntryPerNasAndApPairAsStored) {
  const std::string lobby = "lobby.hotel.net";
  Insert({
      RowAt(kT).ap(lobby).nas("10.0.0.1", "ap-1").user("a", "u.x").mac("m1").octets(5, 50).lost(1),
      RowAt(kT + 1).ap(lobby).nas("10.0.0.1", "ap-1").user("A", "u.x").mac("m2").octets(5, 50).lost(1),
      RowAt(kT).ap(lobby).nas("10.0.0.1", "ap-2"),    // same NAS, another AP
      RowAt(kT).ap(lobby).nas("10.0.0.2", "ap-1"),    // same AP id, another NAS
      RowAt(kT).ap(lobby).nas(" 10.0.0.1 ", "ap-1 "),  // padded: its own group
      RowAt(kT).ap(lobby).nas("10.0.0.3", std::nullopt),
      RowAt(kT).ap("sub.lobby.hotel.net").nas("10.0.0.9", "ap-9"),  // sub-domains do not count
      RowAt(kT + 100).ap(lobby).nas("10.0.0.8", "ap-8"),            // starts at the end
      RowAt(kT - 1).ap(lobby).nas("10.0.0.7", "ap-7"),              // before the start
  });
  std::vector<dao::ApAcctStat> list = List(lobby);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].key.NasIP, " 10.0.0.1 ");
  EXPECT_EQ(list[0].key.ApID, "ap-1 ");
  EXPECT_EQ(list[1].key.NasIP, "10.0.0.1");
  EXPECT_EQ(list[1].key.ApID, "ap-1");
  EXPECT_EQ(list[1].stat.count, 2u);
  EXPECT_EQ(list[1].stat.uniqMACs, 2u);
  EXPECT_EQ(list[1].stat.uniqAccounts, 1u);
  EXPECT_EQ(list[1].stat.acctinputoctets, 10);
  EXPECT_EQ(list[1].stat.acctoutputoctets, 100);
  EXPECT_EQ(list[1].stat.lostpackets, 2u);
  EXPECT_EQ(list[2].key.ApID, "ap-2");
  EXPECT_EQ(list[3].key.NasIP, "10.0.0.2");
  // A NULL AP id is an access point without an id, not an unreadable row.
  EXPECT_EQ(list[4].key.NasIP, "10.0.0.3");
  EXPECT_EQ(list[4].key.ApID, "");
  EXPECT_EQ(list[4].stat.count, 1u);

  EXPECT_TRUE(List("hotel.net").empty());
  EXPECT_EQ(List(lobby, nullptr, 0, 0).size(), 7u);  // no bound on either side
}

TEST_F(AccessPoints, SsidNeedsBothNameAndUserDomain) {
  Insert({
      RowAt(kT).ap("o'hara\\lobby.net").nas("10.0.0.1", "ap-1").ssid("Corp").user("a", "staff.x"),
      RowAt(kT).ap("o'hara\\lobby.net").nas("10.0.0.2", "ap-1").ssid("Corp").user("b", "guest.x"),
      RowAt(kT).ap("o'hara\\lobby.net").nas("10.0.0.3", "ap-1").ssid("Guest").user("c", "staff.x"),
  });
  NameDomain ssid;
  ssid.set_name("Corp");
  ssid.set_domain("staff.x");
  std::vector<dao::ApAcctStat> corp = List("o'hara\\lobby.net", &ssid);
  ASSERT_EQ(corp.size(), 1u);
  EXPECT_EQ(corp[0].key.NasIP, "10.0.0.1");
  ssid.set_domain("");
  EXPECT_EQ(List("o'hara\\lobby.net", &ssid).size(), 3u);
}

}  // namespace
}  // namespace entities
