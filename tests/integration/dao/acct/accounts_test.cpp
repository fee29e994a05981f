// User accounts: one account's totals and devices, and the paged account list with its count.
#include <algorithm>

#include "dao/utils/orderCause.h"
#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

// Seeds one fixed set of rows that all the tests here read, so a changed row moves the expected
// figures in several of them. Alice's octets are powers of two: a sum tells exactly which of her
// rows were counted.
class Accounts : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
    Insert({
        RowAt(kT).user("alice", "a.example").mac("m1").octets(1, 10).session(60).lost(1),
        RowAt(kT + 1).user("Alice", "a.example").mac("m2").octets(2, 20).session(30),
        RowAt(kT + 2).user("alice", "a.example").mac("m1").octets(4, 40).session(10),
        RowAt(kT + 100).user("alice", "a.example").mac("m3").octets(8, 80),  // starts at the end
        RowAt(kT).user("alice", "b.a.example").octets(100, 0),
        RowAt(kT).user("bob", "a.example").octets(1000, 0),
        RowAt(kT).user("O'Brien\\X", "a.example").octets(5, 0).mac("m9"),
    });
  }

  // One account's figures take two DAO calls: the first gives the totals, the second adds the
  // devices to the same object. A failed first call is reported and gives an empty stat, so the
  // caller's own checks still run.
  dao::AccountStat Single(const std::string& name, const std::string& domain, int64_t start = kT,
                          int64_t stop = kT + 100) {
    NameDomain account;
    account.set_name(name);
    account.set_domain(domain);
    absl::StatusOr<dao::AccountStat> stat = dao_.GetRadiusUserAccountStatistics(start, stop, account);
    EXPECT_TRUE(stat.ok()) << stat.status();
    if (!stat.ok()) return {};
    // The window must be the one given to the first call, otherwise the devices and the totals
    // would describe different sessions.
    EXPECT_TRUE(dao_.FillRadiusUserAccountMACs(*stat, start, stop).ok());
    // Sorted so that the comparison with a literal list does not depend on the order in which the
    // devices arrive.
    std::sort(stat->mac.begin(), stat->mac.end());
    return *stat;
  }

  // "user@domain" of the listed accounts, in the list's order, by input octets descending.
  std::vector<std::string> List(const std::string& username, const std::string& domain, uint32_t count = 10,
                                uint32_t page = 0) {
    // The seeded input sums within the window are 1000, 100, 7 and 5; no two are equal, so the
    // order of the list is fully determined. The page is zero-based.
    const dao::OrderLimit cause{dao::GetOrderCause("sum(acctinputoctets)", "desc", count, page)};
    absl::StatusOr<std::vector<dao::AccountStat>> list =
        dao_.GetRadiusUserStatsticsOnlyRadacct(username, domain, kT, kT + 100, &cause);
    EXPECT_TRUE(list.ok()) << list.status();
    std::vector<std::string> out;
    if (list.ok()) {
      for (const dao::AccountStat& a : *list) out.push_back(a.username + "@" + a.domain);
    }
    return out;
  }
  // Takes the same fixed window as List but neither order nor page, so it gives the total that a
  // pager would show beside any page.
  uint64_t Count(const std::string& username, const std::string& domain) {
    absl::StatusOr<uint64_t> size = dao_.GetAccountingListSizeAsLong(username, domain, kT, kT + 100);
    EXPECT_TRUE(size.ok()) << size.status();
    return size.ok() ? *size : 0;
  }
};

using Names = std::vector<std::string>;

// The name is folded for matching, so "ALICE" gathers the rows stored as "alice" and "Alice", yet
// the answer repeats the name in the caller's spelling.
TEST_F(Accounts, OneAccountInAnyCaseWithItsDevices) {
  dao::AccountStat alice = Single("ALICE", "a.example");
  EXPECT_EQ(alice.username, "ALICE");  // as sent
  EXPECT_EQ(alice.domain, "a.example");
  // 1 + 2 + 4. The row at kT + 100 would make it 15, and the one in b.a.example would add 100.
  EXPECT_EQ(alice.inputOctets, 7);
  EXPECT_EQ(alice.outputOctets, 70);
  EXPECT_EQ(alice.sessionTime, 100);
  EXPECT_EQ(alice.outputPacketLost, 1);
  EXPECT_EQ(alice.sessionCount, 3);
  EXPECT_EQ(alice.mac, (Names{"m1", "m2"}));

  // With both bounds zero the row at kT + 100 joins the three inside the window.
  EXPECT_EQ(Single("alice", "a.example", 0, 0).sessionCount, 4);  // no bound on either side

  dao::AccountStat quoted = Single("o'brien\\x", "a.example");  // matched literally
  EXPECT_EQ(quoted.sessionCount, 1);
  EXPECT_EQ(quoted.mac, Names{"m9"});

  // An account without rows is a successful answer with zero figures, not an error.
  dao::AccountStat nobody = Single("nobody", "a.example");
  EXPECT_EQ(nobody.username, "nobody");
  EXPECT_EQ(nobody.sessionCount, 0);
  EXPECT_EQ(nobody.inputOctets, 0);
  EXPECT_TRUE(nobody.mac.empty());
}

// The rows stored as "alice" and "Alice" come back as one entry under the lower-case name. The
// list leaves the devices empty; they come only from the separate call that Single makes.
TEST_F(Accounts, ListRowsAndTheirTotals) {
  const dao::OrderLimit cause{dao::GetOrderCause("username", "asc", 10, 0)};
  absl::StatusOr<std::vector<dao::AccountStat>> list =
      dao_.GetRadiusUserStatsticsOnlyRadacct("alice", "a.example", kT, kT + 100, &cause);
  ASSERT_TRUE(list.ok()) << list.status();
  ASSERT_EQ(list->size(), 1u);
  const dao::AccountStat& alice = (*list)[0];
  EXPECT_EQ(alice.username, "alice");
  EXPECT_EQ(alice.inputOctets, 7);
  EXPECT_EQ(alice.sessionTime, 100);
  EXPECT_EQ(alice.sessionCount, 3);
  EXPECT_TRUE(alice.mac.empty());
}

TEST_F(Accounts, ListAndCountReadPatternsTheirOwnWay) {
  // In descending order of input octets: 1000, 100, 7, 5. The names are lower-cased, so
  // "O'Brien\X" is listed as "o'brien\x".
  const Names all = {"bob@a.example", "alice@b.a.example", "alice@a.example", "o'brien\\x@a.example"};
  struct Case {
    std::string username;
    std::string domain;
    Names list;
    uint64_t count;
  };
  // A plain domain matches itself alone, so "a.example" drops b.a.example and leaves three. A
  // leading dot takes the domain and everything below it, so ".a.example" gives all four.
  const Case cases[] = {
      {"", "", all, 4},
      {"", ".", all, 4},  // a root: no domain condition
      {"", ".example", all, 4},
      {"", "a.example", {"bob@a.example", "alice@a.example", "o'brien\\x@a.example"}, 3},
      {"", ".a.example", all, 4},
      {"AL%", "", {"alice@b.a.example", "alice@a.example"}, 2},
      // Without a leading ".", the count compares the domain by equality: the pages hold
      // accounts that the total does not count.
      {"", "%.a.example", {"alice@b.a.example"}, 0},
      // "\?" is a one-character wildcard only in the list.
      {"\\?lice", "", {"alice@b.a.example", "alice@a.example"}, 0},
      {"o'brien%", "a.example", {"o'brien\\x@a.example"}, 1},
  };
  // Each pattern goes through both operations, since some cases expect the list and the count to
  // differ.
  for (const Case& c : cases) {
    EXPECT_EQ(List(c.username, c.domain), c.list) << c.username << " / " << c.domain;
    EXPECT_EQ(Count(c.username, c.domain), c.count) << c.username << " / " << c.domain;
  }
}

// Four accounts in pages of two: page 0 holds the first two and page 1 starts at the third, with
// none repeated or skipped.
TEST_F(Accounts, Pages) {
  EXPECT_EQ(List("", "", 2, 0), (Names{"bob@a.example", "alice@b.a.example"}));
  EXPECT_EQ(List("", "", 2, 1), (Names{"alice@a.example", "o'brien\\x@a.example"}));
  // A page size of zero means an empty page, not an unlimited list.
  EXPECT_EQ(List("", "", 0, 0), Names{});
  EXPECT_EQ(List("", "", 2, UINT32_MAX), Names{});  // a request's page 0, made zero-based
}

}  // namespace
}  // namespace entities
