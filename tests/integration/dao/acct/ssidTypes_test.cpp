// Usage of an access-point domain split by SSID type.
#include <algorithm>

#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

class SsidTypes : public EntityDb {
 protected:
  std::vector<dao::DomainSsidTypeStat> Stats(const std::string& apDomain) {
    absl::StatusOr<std::vector<dao::DomainSsidTypeStat>> stats =
        dao_.GetDomainSsidTypeStatistic(apDomain, kT, kT + 100);
    EXPECT_TRUE(stats.ok()) << stats.status();
    if (!stats.ok()) return {};
    std::sort(stats->begin(), stats->end(),
              [](const dao::DomainSsidTypeStat& a, const dao::DomainSsidTypeStat& b) { return a.ssidtype < b.ssidtype; });
    return *stats;
  }
};

TEST_F(SsidTypes, OneItemPerTypeFound) {
  Insert({
      RowAt(kT).ap("lobby.hotel.net").user("a", "u.x").mac("m1").octets(1, 10),
      RowAt(kT + 100).ap("lobby.hotel.net").user("A", "u.x").mac("m2").octets(2, 20),  // at the end
      RowAt(kT).ap("room.hotel.net").user("", "u.x").mac("m3").octets(4, 40),           // a guest
      RowAt(kT).ap("lobby.hotel.net").user("s", "u.x").ssid("Sensors", 2).mac("m4"),
      RowAt(kT + 101).ap("lobby.hotel.net").user("late", "u.x").ssid("Corp", 1),
      RowAt(kT).ap("mall.net").user("b", "u.x").mac("m5").octets(8, 80),
  });
  std::vector<dao::DomainSsidTypeStat> hotel = Stats(".hotel.net");
  ASSERT_EQ(hotel.size(), 2u);  // no enterprise row in the window
  EXPECT_EQ(hotel[0].ssidtype, 0);
  EXPECT_EQ(hotel[0].unicMac, 3u);
  EXPECT_EQ(hotel[0].unicLogin, 2u);  // "a" in two cases and the empty name
  EXPECT_EQ(hotel[0].inputOctets, 7);
  EXPECT_EQ(hotel[0].outputOctets, 70);
  EXPECT_EQ(hotel[1].ssidtype, 2);
  EXPECT_EQ(hotel[1].unicLogin, 1u);

  EXPECT_EQ(Stats("lobby.hotel.net")[0].unicMac, 2u);
  EXPECT_EQ(Stats("")[0].unicMac, 4u);  // every access-point domain
  EXPECT_TRUE(Stats("nowhere.net").empty());
}

}  // namespace
}  // namespace entities
