// The access-point domain tree: one figure set per node, in the request's shape.
#include "entities/entityDb.h"

namespace entities {
namespace {

// Children are taken by value and moved into the node in the order given; the tests rely on that
// order when they index the leaves of the result.
DomainTree Node(const std::string& domain, std::vector<DomainTree> leafs = {}) {
  DomainTree node;
  node.set_domain(domain);
  for (DomainTree& leaf : leafs) *node.add_leafs() = std::move(leaf);
  return node;
}

class ApDomains : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
    // Each row is there for one rule: the same account in another letter case, a NULL AP id, a
    // domain that merely ends in the same letters, a start at the end of the period, and an empty
    // domain. Figures left unset add nothing to the totals checked below.
    Insert({
        RowAt(kT).user("alice", "u.example").mac("m1").ap("city.net").nas("10.0.0.1", "ap-1").octets(10, 100),
        RowAt(kT + 1).user("ALICE", "u.example").mac("m1").ap("city.net").nas("10.0.0.1", "ap-2"),
        RowAt(kT).user("bob", "u.example").mac("m2").ap("hotel.city.net").nas("10.0.0.2", std::nullopt).lost(3),
        RowAt(kT).user("carol", "u.example").ssid("Corp", 1).mac("m3").ap("north.hotel.city.net").lost(5),
        RowAt(kT).user("dave", "u.example").mac("m4").ap("mall.city.net").octets(1, 2),
        RowAt(kT).user("erin", "u.example").ap("xcity.net"),            // not below city.net
        RowAt(kT + 100).user("late", "u.example").ap("hotel.city.net"),  // starts at the end
        RowAt(kT).user("nobody", "u.example").ap(""),                    // no access-point domain
    });
  }

  // Asks for city.net with hotel (and north below it) and mall, over a period that includes kT but
  // not kT + 100. On an error the failure is recorded and an empty result returned, so the
  // caller's checks then see zeros.
  dao::ApDomainStat Tree(bool nested, const NameDomain* ssid = nullptr) {
    DomainTree tree = Node("city.net", {Node("hotel.city.net", {Node("north.hotel.city.net")}), Node("mall.city.net")});
    absl::StatusOr<dao::ApDomainStat> root = dao_.GetNasDomainStatistics(&tree, kT, kT + 100, ssid, nested);
    EXPECT_TRUE(root.ok()) << root.status();
    return root.ok() ? *root : dao::ApDomainStat{};
  }
};

TEST_F(ApDomains, ExactNodesCountOnlyTheirOwnDomainInRequestOrder) {
  dao::ApDomainStat city = Tree(false);
  EXPECT_EQ(city.domain, "city.net");
  EXPECT_EQ(city.connections, 2u);
  EXPECT_EQ(city.uniqueAccount, 1u);  // alice in any case
  EXPECT_EQ(city.uniqueMAC, 1u);
  EXPECT_EQ(city.apCount, 2u);  // one NAS, two AP ids
  EXPECT_EQ(city.inputOctets, 10);
  EXPECT_EQ(city.outputOctets, 100);
  ASSERT_EQ(city.leaf.size(), 2u);
  const dao::ApDomainStat& hotel = city.leaf[0];
  EXPECT_EQ(hotel.domain, "hotel.city.net");
  EXPECT_EQ(hotel.connections, 1u);  // the row starting at the end is out
  EXPECT_EQ(hotel.apCount, 1u);      // a NULL AP id still makes an access point
  EXPECT_EQ(hotel.lostPackets, 3u);
  ASSERT_EQ(hotel.leaf.size(), 1u);
  EXPECT_EQ(hotel.leaf[0].domain, "north.hotel.city.net");
  EXPECT_EQ(hotel.leaf[0].connections, 1u);
  EXPECT_TRUE(hotel.leaf[0].leaf.empty());
  EXPECT_EQ(city.leaf[1].domain, "mall.city.net");
  EXPECT_EQ(city.leaf[1].outputOctets, 2);
}

TEST_F(ApDomains, NestedNodesAlsoCountEverySubDomain) {
  dao::ApDomainStat city = Tree(true);
  // Two rows of its own plus one each from hotel, north and mall. "xcity.net" ends with "city.net"
  // but has no dot before it, so it is no sub-domain.
  EXPECT_EQ(city.connections, 5u);  // not xcity.net
  // alice, bob, carol and dave; the two spellings of alice count once.
  EXPECT_EQ(city.uniqueAccount, 4u);
  // bob's 3 and carol's 5, added up from two different levels below.
  EXPECT_EQ(city.lostPackets, 8u);
  EXPECT_EQ(city.leaf[0].connections, 2u);  // hotel with north
  EXPECT_EQ(city.leaf[0].leaf[0].connections, 1u);
  EXPECT_EQ(city.leaf[1].connections, 1u);
}

// Only carol's row has the SSID "Corp", and her domain is u.example, so the full pair finds one
// row. With an empty domain the filter is dropped altogether, name included, giving the unfiltered
// 5; a domain that does not fit gives 0.
TEST_F(ApDomains, SsidNeedsBothNameAndDomain) {
  NameDomain corp;
  corp.set_name("Corp");
  corp.set_domain("u.example");
  EXPECT_EQ(Tree(true, &corp).connections, 1u);
  corp.set_domain("");
  EXPECT_EQ(Tree(true, &corp).connections, 5u);
  corp.set_domain("other.example");
  EXPECT_EQ(Tree(true, &corp).connections, 0u);
}

// A null tree still yields one root node. It counts just the row stored with an empty access-point
// domain, not the total of all rows.
TEST_F(ApDomains, NoTreeCountsRowsWithoutAnAccessPointDomain) {
  absl::StatusOr<dao::ApDomainStat> root = dao_.GetNasDomainStatistics(nullptr, kT, kT + 100, nullptr, false);
  ASSERT_TRUE(root.ok()) << root.status();
  EXPECT_EQ(root->domain, "");
  EXPECT_EQ(root->connections, 1u);
  EXPECT_TRUE(root->leaf.empty());
}

}  // namespace
}  // namespace entities
