// The access-point domain tree: one figure set per node, in the request's shape.
#include "integration/dao/acct/entityDb.h"

namespace entities {
namespace {

// Builds a request tree from nested calls. The leaves keep the order in which they are given, and
// the tests rely on it when they address the answer's leaves by index.
DomainTree Node(const std::string& domain, std::vector<DomainTree> leafs = {}) {
  DomainTree node;
  node.set_domain(domain);
  for (DomainTree& leaf : leafs) *node.add_leafs() = std::move(leaf);
  return node;
}

// Rows around one small tree: each domain has its own figures, and xcity.net checks that a shared
// ending without a dot in between does not make a sub-domain.
class ApDomains : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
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

  // Sends the same four-node request each time and varies only the counting mode and the SSID
  // filter. A failure is reported and gives an empty stat.
  dao::ApDomainStat Tree(bool nested, const NameDomain* ssid = nullptr) {
    // The answer's leaf[0] is the hotel, with north as its only leaf, and leaf[1] is the mall.
    DomainTree tree = Node("city.net", {Node("hotel.city.net", {Node("north.hotel.city.net")}), Node("mall.city.net")});
    absl::StatusOr<dao::ApDomainStat> root = dao_.GetNasDomainStatistics(&tree, kT, kT + 100, ssid, nested);
    EXPECT_TRUE(root.ok()) << root.status();
    return root.ok() ? *root : dao::ApDomainStat{};
  }
};

// In exact mode a row counts only at the node bearing its own domain: bob's row is in
// hotel.city.net and adds nothing to city.net, although that is the parent.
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

// In nested mode one row counts at its own node and at each ancestor, so the figures of a parent
// and its leaves overlap and must not be added up.
TEST_F(ApDomains, NestedNodesAlsoCountEverySubDomain) {
  dao::ApDomainStat city = Tree(true);
  // Two rows of city.net itself, then one each from the hotel, north and the mall.
  EXPECT_EQ(city.connections, 5u);  // not xcity.net
  // Alice counts once for her two spellings, then bob, carol and dave.
  EXPECT_EQ(city.uniqueAccount, 4u);
  // 3 from the hotel and 5 from north.
  EXPECT_EQ(city.lostPackets, 8u);
  EXPECT_EQ(city.leaf[0].connections, 2u);  // hotel with north
  EXPECT_EQ(city.leaf[0].leaf[0].connections, 1u);
  EXPECT_EQ(city.leaf[1].connections, 1u);
}

// Only carol's row carries the SSID "Corp". It lies in north, two levels below the root, so the
// nested mode is needed for the root to see it.
TEST_F(ApDomains, SsidNeedsBothNameAndDomain) {
  NameDomain corp;
  corp.set_name("Corp");
  corp.set_domain("u.example");
  EXPECT_EQ(Tree(true, &corp).connections, 1u);
  corp.set_domain("");
  // With the domain empty the whole filter is dropped, name included, and all five rows are back.
  EXPECT_EQ(Tree(true, &corp).connections, 5u);
  corp.set_domain("other.example");
  // The domain is compared as well as the name: carol's row has the right SSID but another user
  // domain.
  EXPECT_EQ(Tree(true, &corp).connections, 0u);
}

// A null tree gives a single unnamed node. It counts the one row whose access-point domain is
// empty, not a total over all domains.
TEST_F(ApDomains, NoTreeCountsRowsWithoutAnAccessPointDomain) {
  absl::StatusOr<dao::ApDomainStat> root = dao_.GetNasDomainStatistics(nullptr, kT, kT + 100, nullptr, false);
  ASSERT_TRUE(root.ok()) << root.status();
  EXPECT_EQ(root->domain, "");
  EXPECT_EQ(root->connections, 1u);
  EXPECT_TRUE(root->leaf.empty());
}

// ---- The statement against the per-node form ----

// Every figure of two trees, node by node, in the same shape.
void ExpectSameTree(const dao::ApDomainStat& statement, const dao::ApDomainStat& perNode, const std::string& path) {
  // The path is added to each failure below, which tells apart nodes that bear the same name in
  // different places.
  SCOPED_TRACE(path);
  EXPECT_EQ(statement.domain, perNode.domain);
  EXPECT_EQ(statement.apCount, perNode.apCount);
  EXPECT_EQ(statement.connections, perNode.connections);
  EXPECT_EQ(statement.uniqueAccount, perNode.uniqueAccount);
  EXPECT_EQ(statement.uniqueMAC, perNode.uniqueMAC);
  EXPECT_EQ(statement.lostPackets, perNode.lostPackets);
  EXPECT_EQ(statement.inputOctets, perNode.inputOctets);
  EXPECT_EQ(statement.outputOctets, perNode.outputOctets);
  // Has to stop this call on a mismatch, because the loop indexes both vectors by the size of one.
  ASSERT_EQ(statement.leaf.size(), perNode.leaf.size());
  for (size_t i = 0; i < statement.leaf.size(); ++i) {
    ExpectSameTree(statement.leaf[i], perNode.leaf[i], path + "/" + perNode.leaf[i].domain);
  }
}

// Rows whose domains sit at every depth, beside names that differ by one character, and names
// holding quotes and LIKE's wildcards and escape character, each with a decoy the wildcard
// would take if it were not matched literally.
class ApDomainForms : public ApDomains {
 protected:
  // These rows come on top of the inherited ones, so the fixed figures of the ApDomains tests do
  // not hold here: city.net alone now has three rows in the window instead of two. The tests of
  // this class compare two answers with each other instead.
  void SetUp() override {
    ApDomains::SetUp();
    Insert({
        RowAt(kT).user("fay", "u.example").mac("m5").ap("a.north.hotel.city.net").octets(7, 70),
        RowAt(kT + 2).user("gus", "v.example").mac("m6").ap("south.hotel.city.net").nas("10.0.0.3", "ap-9"),
        RowAt(kT + 3).user("Gus", "v.example").mac("m6").ap("city.net").octets(1000, 1),
        RowAt(kT).user("hal", "u.example").ap("c_ty.net"),
        RowAt(kT).user("ivy", "u.example").ap("cxty.net"),  // "_" taken as a wildcard would match
        RowAt(kT).user("jay", "u.example").ap("sub.c_ty.net"),
        RowAt(kT).user("kim", "u.example").ap("sub.cxty.net"),
        RowAt(kT).user("lou", "u.example").ap("100%.net"),
        RowAt(kT).user("max", "u.example").ap("x.1000.net"),
        RowAt(kT).user("ned", "u.example").ap("x.100%.net"),
        RowAt(kT).user("oli", "u.example").ap("back\\slash.net"),
        RowAt(kT).user("pat", "u.example").ap("in.back\\slash.net"),
        RowAt(kT).user("quin", "u.example").ap("o'hare.net"),
        RowAt(kT).user("rae", "u.example").ap("in.o'hare.net"),
        RowAt(kT).user("sam", "u.example").ap(".net"),
        RowAt(kT).user("tom", "u.example").ap("net"),
        RowAt(kT).user("uma", "u.example").ap("x.net\ny"),
        RowAt(kT - 1).user("early", "u.example").ap("city.net"),  // before the window
    });
  }

  // Both forms over the same rows: the statement (the default) and the per-node reference.
  void ExpectSameAnswer(const DomainTree* tree, const NameDomain* ssid = nullptr) {
    // Both counting modes are compared for each tree, since they select rows differently.
    for (bool nested : {false, true}) {
      SCOPED_TRACE(nested ? "nested" : "exact");
      // The flag is set on a copy. Set on dao_ itself, it would make both sides run the per-node
      // form, and the comparison would prove nothing.
      dao::AcctDao perNode = dao_;
      perNode.perNodeApDomains = true;
      absl::StatusOr<dao::ApDomainStat> statement = dao_.GetNasDomainStatistics(tree, kT, kT + 100, ssid, nested);
      absl::StatusOr<dao::ApDomainStat> reference = perNode.GetNasDomainStatistics(tree, kT, kT + 100, ssid, nested);
      // Both results are checked before they are dereferenced; two failures do not pass as equal
      // answers.
      ASSERT_TRUE(statement.ok()) << statement.status();
      ASSERT_TRUE(reference.ok()) << reference.status();
      ExpectSameTree(*statement, *reference, reference->domain);
    }
  }
};

// The expected figures are not written down: the per-node form supplies them, so a new tree or row
// needs no arithmetic.
TEST_F(ApDomainForms, StatementAnswersAsEveryNodeAlone) {
  struct Case {
    const char* name;
    DomainTree tree;
  };
  // The shapes go beyond a tidy hierarchy. A name can occur several times, even below itself, and
  // a child can lie outside its parent's domain, so a node's figures must follow from its name and
  // not from its place in the tree. As an example of the wildcards, the pattern "%.100%.net" with
  // its second "%" left active would take x.1000.net as well as x.100%.net.
  const Case cases[] = {
      {"city tree", Node("city.net", {Node("hotel.city.net", {Node("north.hotel.city.net"), Node("south.hotel.city.net")}),
                                      Node("mall.city.net")})},
      {"one node", Node("north.hotel.city.net")},
      {"duplicate names", Node("city.net", {Node("hotel.city.net"), Node("city.net", {Node("hotel.city.net")}),
                                            Node("hotel.city.net")})},
      {"child not below its parent", Node("hotel.city.net", {Node("city.net"), Node("xcity.net"), Node("mall.city.net")})},
      {"names without rows", Node("nowhere.net", {Node("a.nowhere.net"), Node("city.net", {Node("gone.city.net")})})},
      {"wildcards and quotes", Node("net", {Node("c_ty.net"), Node("100%.net"), Node("back\\slash.net"),
                                            Node("o'hare.net"), Node("%"), Node("_"), Node("\\"), Node("'")})},
      {"root-like names", Node("", {Node("."), Node(".net"), Node("net"), Node(".city.net"), Node("x.net\ny")})},
      {"deep chain", Node("net", {Node("city.net", {Node("hotel.city.net", {Node("north.hotel.city.net",
                                                                                 {Node("a.north.hotel.city.net")})})})})},
  };
  for (const Case& c : cases) {
    // Names the failing shape, as the node paths of different cases can be the same.
    SCOPED_TRACE(c.name);
    ExpectSameAnswer(&c.tree);
  }
}

// Covers the two inputs that the table of trees leaves out, a null tree and an SSID filter, alone
// and together.
TEST_F(ApDomainForms, StatementAnswersAsEveryNodeAloneWithoutTreeAndWithSsid) {
  ExpectSameAnswer(nullptr);
  NameDomain corp;
  corp.set_name("Corp");
  corp.set_domain("u.example");
  DomainTree tree = Node("city.net", {Node("hotel.city.net", {Node("north.hotel.city.net")})});
  ExpectSameAnswer(&tree, &corp);
  ExpectSameAnswer(nullptr, &corp);
}

// A failed query must come back as an error status; a tree of zeros would look like a domain
// without sessions.
TEST_F(ApDomainForms, StatementFailsAsTheTreeDoesWhenTheDatabaseFails) {
  // Must succeed, or the query below would work and the test would blame the wrong step. Only the
  // table goes away, so the database still answers, with an error.
  ASSERT_TRUE(ch_->pool().Query("DROP TABLE radacct").ok());
  DomainTree tree = Node("city.net", {Node("hotel.city.net")});
  absl::StatusOr<dao::ApDomainStat> root = dao_.GetNasDomainStatistics(&tree, kT, kT + 100, nullptr, true);
  ASSERT_FALSE(root.ok());
  // The message has to keep the database's own reason, recognised here by the name of the table it
  // could not read.
  EXPECT_NE(root.status().message().find("radacct"), std::string_view::npos) << root.status();
}

}  // namespace
}  // namespace entities
