// SSID groups: pages ordered by SSID and stored domain, blank SSIDs dropped after the LIMIT,
// the summary last, the total of groups.
#include <algorithm>

#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

// Seeds nine rows and reads them back as groups of one SSID and one user domain. Get runs the two
// queries under test, the page and the number of groups, and takes the summary off the end of the
// page, so that a test compares plain "ssid@domain" texts. The window takes in its start but not
// its end: the Late row at kT + 100 shows only when the end bound is dropped.
class SsidGroups : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
    // The default window holds seven groups: Guest, Corp and the empty SSID of a.example, Guest
    // and the two-blank SSID of b.a.example, then Cafe and Pub. The names u1 and U1 differ only in
    // case and share a group.
    Insert({
        RowAt(kT).ssid("Guest").user("u1", "a.example").mac("m1").octets(1, 10).nas("n1", "ap-1"),
        RowAt(kT + 1).ssid("Guest").user("U1", "a.example").mac("m2").octets(2, 20).nas("n1", "ap-2"),
        RowAt(kT).ssid("Corp").user("", "a.example"),
        RowAt(kT).ssid("").user("u2", "a.example"),
        RowAt(kT).ssid("  ").user("u3", "b.a.example"),
        RowAt(kT).ssid("Guest").user("u4", "b.a.example"),
        RowAt(kT).ssid("Cafe").user("u5", "xa.example"),
        RowAt(kT).ssid("Pub").user("u6", "o'hara.example"),
        RowAt(kT + 100).ssid("Late").user("u7", "a.example"),
    });
  }

  struct Page {
    std::vector<std::string> items;  // "ssid@domain" of the page items
    dao::ssidStat summary;
    // No count can be -1, so a page returned early fails a comparison of totals.
    int64_t total = -1;
  };
  Page Get(const std::string& domain, uint32_t count, uint32_t offset, int64_t start = kT, int64_t stop = kT + 100) {
    Page page;
    absl::StatusOr<std::vector<dao::ssidStat>> items = dao_.GetSSIDGroupStats(domain, start, stop, count, offset);
    absl::StatusOr<int64_t> total = dao_.GetSSIDGroupStatsTotalCount(domain, start, stop);
    EXPECT_TRUE(items.ok()) << items.status();
    EXPECT_TRUE(total.ok()) << total.status();
    // back() needs at least one item, so a failed or empty answer has to leave before it.
    if (!items.ok() || items->empty() || !total.ok()) return page;
    page.summary = items->back();
    items->pop_back();
    for (const dao::ssidStat& s : *items) {
      EXPECT_FALSE(s.summary);
      page.items.push_back(s.ssid + "@" + s.domain);
    }
    page.total = *total;
    return page;
  }
};

using Items = std::vector<std::string>;

TEST_F(SsidGroups, BlankSsidsTakePlacesOnThePageButNeverShow) {
  // Groups of .a.example in order: "", "  ", Corp, Guest@a.example, Guest@b.a.example.
  Page first = Get(".a.example", 3, 0);
  EXPECT_EQ(first.items, Items{"Corp@a.example"});
  EXPECT_EQ(first.total, 5);
  Page second = Get(".a.example", 3, 3);
  EXPECT_EQ(second.items, (Items{"Guest@a.example", "Guest@b.a.example"}));
  EXPECT_EQ(Get(".a.example", 3, 6).items, Items{});
  // A count of 0 sets no limit.
  EXPECT_EQ(Get(".a.example", 0, 0).items, (Items{"Corp@a.example", "Guest@a.example", "Guest@b.a.example"}));

  // The summary covers every row of the filter, blank SSIDs included.
  const dao::ssidStat& sum = second.summary;
  EXPECT_TRUE(sum.summary);
  EXPECT_EQ(sum.ssid, "");
  EXPECT_EQ(sum.domain, "");
  // Six rows match the domain, although the two groups on this page hold only three of them.
  EXPECT_EQ(sum.count, 6u);
  EXPECT_EQ(sum.usernameCount, 5u);  // u1 in two cases, the empty name once
  EXPECT_EQ(sum.acctinputoctets, 3u + 0u);
  EXPECT_EQ(sum.acctoutputoctets, 30u);
}

TEST_F(SsidGroups, GroupFigures) {
  Page page = Get("a.example", 10, 0);
  EXPECT_EQ(page.items, (Items{"Corp@a.example", "Guest@a.example"}));
  absl::StatusOr<std::vector<dao::ssidStat>> items = dao_.GetSSIDGroupStats("a.example", kT, kT + 100, 10, 0);
  ASSERT_TRUE(items.ok());
  // Corp sorts before Guest and the empty SSID is dropped, which puts Guest at index 1.
  const dao::ssidStat& guest = (*items)[1];
  EXPECT_EQ(guest.count, 2u);
  EXPECT_EQ(guest.callingstationidCount, 2u);
  EXPECT_EQ(guest.usernameCount, 1u);
  // Both rows have the address n1; the ids ap-1 and ap-2 make it two.
  EXPECT_EQ(guest.activeAPs, 2u);
  EXPECT_EQ(guest.acctinputoctets, 3u);
  EXPECT_EQ(guest.acctoutputoctets, 30u);
}

TEST_F(SsidGroups, DomainForms) {
  const Items kAll = {"Cafe@xa.example", "Corp@a.example", "Guest@a.example", "Guest@b.a.example", "Pub@o'hara.example"};
  struct Case {
    std::string domain;
    Items items;
    int64_t total;
  };
  // A total exceeds the listed items by the blank groups: "%.a.example" lists one group and counts
  // two. That pattern needs a dot before a.example, so a.example itself is out, whereas the root
  // form ".b.a.example" includes b.a.example. "_" stands for exactly one character, so it finds
  // xa.example but neither a.example nor b.a.example.
  const Case cases[] = {
      {"a.example", {"Corp@a.example", "Guest@a.example"}, 3},  // exact
      {"  a.example ", {"Corp@a.example", "Guest@a.example"}, 3},
      {"%.a.example", {"Guest@b.a.example"}, 2},  // a LIKE pattern in usual order
      {"%.example", kAll, 7},
      {"\\?a.example", {"Cafe@xa.example"}, 1},                                          // "\?" is "_"
      {"_a.example", {"Cafe@xa.example"}, 1},
      {".", kAll, 7},
      {".example", kAll, 7},  // a root with a leading "."
      {"o'hara.example", {"Pub@o'hara.example"}, 1},
      {"", {}, 0},
      {".b.a.example", {"Guest@b.a.example"}, 2},
  };
  for (const Case& c : cases) {
    Page page = Get(c.domain, 0, 0);
    // Sorting keeps the comparison independent of the order in which a domain form lists its
    // groups.
    std::sort(page.items.begin(), page.items.end());
    EXPECT_EQ(page.items, c.items) << c.domain;
    EXPECT_EQ(page.total, c.total) << c.domain;
  }
}

TEST_F(SsidGroups, ZeroTimesDropThatBound) {
  EXPECT_EQ(Get("a.example", 0, 0, 0, kT + 100).total, 3);
  EXPECT_EQ(Get("a.example", 0, 0, kT, 0).total, 4);  // Late
  // Corp started at kT and is gone; Guest stays through its second row, at kT + 1.
  EXPECT_EQ(Get("a.example", 0, 0, kT + 1, 0).items, (Items{"Guest@a.example", "Late@a.example"}));
}

TEST_F(SsidGroups, NoMatchGivesAZeroSummaryStillMarkedAsSummary) {
  Page page = Get("nowhere.example", 10, 0);
  EXPECT_TRUE(page.items.empty());
  // 0 rather than -1 shows that both queries answered.
  EXPECT_EQ(page.total, 0);
  EXPECT_TRUE(page.summary.summary);
  EXPECT_EQ(page.summary.count, 0u);
}

}  // namespace
}  // namespace entities
