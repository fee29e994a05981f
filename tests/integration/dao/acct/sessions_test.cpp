// User sessions: raw accounting rows of a window, filtered, ordered by start and paged.
#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

// Loads eight rows in and around the window from kT to kT + 100 before each test and reads them
// back through RetrieveUserSessions. A row is known by its start, as an offset from kT, so an
// expected page is a short list of numbers, and Starts turns an answer into the same form. One
// test runs a table of filters, orders and pages; the other checks the fields of a single row.
class Sessions : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
    const std::string lobby = "lobby.hotel.net";
    // Every start differs, so an offset names one row and the order has no ties. Offsets 0, 10,
    // 30, 50 and 100 are the hotspot rows of the window, 20 is the enterprise row, and -1 and 101
    // lie one second outside.
    Insert({
        RowAt(kT).user("Alice", "a.example").mac("02:aa").ap(lobby).octets(1, 2).session(60),
        RowAt(kT + 100).user("alice", "a.example").mac("02:aa").ap(lobby),  // exactly at the end
        RowAt(kT + 50).user("alice", "a.example").mac("02:AA").ap(lobby),
        RowAt(kT + 10).user("bob", "a.example").ap("room.north.hotel.net"),
        RowAt(kT + 30).user("o'brien\\x", "a.example").ap("o'hara.net"),
        RowAt(kT + 20).user("alice", "a.example").ap(lobby).ssid("Corp", 1),
        RowAt(kT - 1).user("alice", "a.example").ap(lobby),
        RowAt(kT + 101).user("alice", "a.example").ap(lobby),
    });
  }

  // The start times of the listed rows, as offsets from kT.
  std::vector<int64_t> Starts(const dao::UserSessions& sessions) {
    std::vector<int64_t> out;
    for (const dao::userSession& s : sessions.items) out.push_back(s.startTime - kT);
    return out;
  }
};

TEST_F(Sessions, FiltersOrderAndPages) {
  struct Case {
    std::string username;
    std::string mac;
    std::string apDomain;
    std::string order;
    models::SsidType type;
    uint32_t count;
    uint32_t offset;
    // When false, the total stays 0 even if rows are listed.
    bool queryTotal;
    std::vector<int64_t> starts;
    uint64_t total;
  };
  // ALICE finds 0, 50 and 100, so names match in any case, while the MAC 02:aa leaves out 50,
  // stored as 02:AA. The order "anything" sorts ascending: two rows from offset 1 skip 0 and give
  // 10 and 30. With its leading dot, .hotel.net takes the domains below it; without the dot the
  // domain must be equal, and no row has it.
  const Case cases[] = {
      {"", "", "", "ASC", models::kHotspot, 10, 0, true, {0, 10, 30, 50, 100}, 5},  // both bounds included
      {"", "", "", "DESC", models::kHotspot, 10, 0, true, {100, 50, 30, 10, 0}, 5},
      {"", "", "", "anything", models::kHotspot, 2, 1, true, {10, 30}, 5},
      {"", "", "", "ASC", models::kHotspot, 10, 0, false, {0, 10, 30, 50, 100}, 0},
      {"", "", "", "ASC", models::kHotspot, 0, 0, true, {}, 5},  // only the total
      {"", "", "", "ASC", models::kHotspot, 0, 0, false, {}, 0},
      {"", "", "", "ASC", models::kEnterprise, 10, 0, true, {20}, 1},
      {"ALICE", "", "", "ASC", models::kHotspot, 10, 0, true, {0, 50, 100}, 3},
      {"alice", "02:aa", "", "ASC", models::kHotspot, 10, 0, true, {0, 100}, 2},  // the MAC exactly
      {"O'Brien\\X", "", "", "ASC", models::kHotspot, 10, 0, true, {30}, 1},
      {"", "", ".hotel.net", "ASC", models::kHotspot, 10, 0, true, {0, 10, 50, 100}, 4},
      {"", "", "hotel.net", "ASC", models::kHotspot, 10, 0, true, {}, 0},
      {"", "", "o'hara.net", "ASC", models::kHotspot, 10, 0, true, {30}, 1},
  };
  for (const Case& c : cases) {
    absl::StatusOr<dao::UserSessions> sessions = dao_.RetrieveUserSessions(
        c.username, c.mac, c.apDomain, c.order, kT, kT + 100, c.type, c.count, c.offset, c.queryTotal);
    ASSERT_TRUE(sessions.ok()) << sessions.status();
    const std::string what = c.username + "|" + c.mac + "|" + c.apDomain + "|" + c.order;
    EXPECT_EQ(Starts(*sessions), c.starts) << what;
    EXPECT_EQ(sessions->total, c.total) << what;
  }
}

TEST_F(Sessions, ARowAsStored) {
  // Start and end are the same instant, and since both bounds count, the row at kT is left.
  absl::StatusOr<dao::UserSessions> sessions =
      dao_.RetrieveUserSessions("alice", "", "", "ASC", kT, kT, models::kHotspot, 1, 0, false);
  ASSERT_TRUE(sessions.ok()) << sessions.status();
  ASSERT_EQ(sessions->items.size(), 1u);
  const dao::userSession& s = sessions->items[0];
  // The filter "alice" found it, but the name comes back in its stored spelling.
  EXPECT_EQ(s.username, "Alice");
  EXPECT_EQ(s.userMac, "02:aa");
  EXPECT_EQ(s.userIp, "10.0.0.1");
  EXPECT_EQ(s.apDomain, "lobby.hotel.net");
  EXPECT_EQ(s.ssid, "Guest-WiFi");
  EXPECT_EQ(s.apMac, "00-1A-2B-3C-00-01");
  EXPECT_EQ(s.nasIp, "192.168.0.1");
  EXPECT_EQ(s.startTime, kT);
  // The row sets no stop(), so its end follows from the start and session(60).
  EXPECT_EQ(s.endTime, kT + 60);
  EXPECT_EQ(s.sessionTime, 60);
  EXPECT_EQ(s.inputOctets, 1);
  EXPECT_EQ(s.outputOctets, 2);
}

}  // namespace
}  // namespace entities
