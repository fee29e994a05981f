// The per-entity statistics from request to response: the real daemon over real gRPC, reading a
// private ClickHouse database. The data-access rules are tested beside this file; here, the
// shaping of each answer, the defaults each method applies, and the status codes.
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "integration/dao/acct/entityDb.h"
#include "fixtures/support/statisticsDaemon.h"
#include "grpcpp/grpcpp.h"
#include "server/bigInteger.h"
#include "statistic.grpc.pb.h"

namespace entities {
namespace {

using server::FromBInteger;

constexpr int64_t kDay = 86400;

// Starts a daemon for each test, so a test sees only the rows it inserts itself, and one that
// drops the table does not disturb the others.
class EntitiesRpc : public ::testing::Test {
 protected:
  void SetUp() override {
    auto daemon = fixtures::StatisticsDaemon::Start("entities_rpc", {.zone = "UTC"});
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    daemon_ = *std::move(daemon);
  }
  // A failed insert ends only this helper, not the test that called it, so further failures may
  // follow the first one.
  void Insert(const std::vector<fixtures::AcctRow>& rows) { ASSERT_TRUE(daemon_->ch().Insert(rows).ok()); }

  // Calls one method and expects success.
  template <class Request, class Response>
  Response Call(grpc::Status (Statistics::Stub::*method)(grpc::ClientContext*, const Request&, Response*),
                const Request& req) {
    // Request and response types are deduced from the stub method, so one helper serves all the
    // calls. On a failure the test goes on with an empty response. The context is made here
    // because gRPC allows a ClientContext to be used for one call only.
    Response resp;
    grpc::ClientContext ctx;
    grpc::Status s = (daemon_->stub().*method)(&ctx, req, &resp);
    EXPECT_TRUE(s.ok()) << s.error_code() << " " << s.error_message();
    return resp;
  }
  // For calls that are meant to fail: hands back the status unchecked and drops the response.
  template <class Request, class Response>
  grpc::Status Status(grpc::Status (Statistics::Stub::*method)(grpc::ClientContext*, const Request&, Response*),
                      const Request& req) {
    Response resp;
    grpc::ClientContext ctx;
    return (daemon_->stub().*method)(&ctx, req, &resp);
  }

  std::unique_ptr<fixtures::StatisticsDaemon> daemon_;
};

google::protobuf::Timestamp At(int64_t seconds) {
  google::protobuf::Timestamp t;
  t.set_seconds(seconds);
  return t;
}

TEST_F(EntitiesRpc, ApDomainTreeMirrorsTheRequest) {
  const int64_t now = std::time(nullptr);
  Insert({
      RowAt(kT).ap("city.net").octets(300, 70000).lost(2),
      RowAt(kT).ap("hotel.city.net"),
      RowAt(now - kDay).ap("city.net"),
  });
  DomainTreeWithSsid req;
  req.mutable_domains()->set_domain("city.net");
  // The request asks for a second leaf, mall.city.net, that has no rows. It must still come back,
  // in its place and with zeros, because the answer follows the request and not the rows found.
  req.mutable_domains()->add_leafs()->set_domain("hotel.city.net");
  req.mutable_domains()->add_leafs()->set_domain("mall.city.net");
  req.set_isnested(true);
  req.set_timestart(kT);
  req.set_timeend(kT + 100);
  ApDomainStatisticResponse resp = Call(&Statistics::Stub::RetrieveAPDomainTimeStatistics, req);
  ASSERT_EQ(resp.statistic_size(), 1);
  const ApDomainStatistic& city = resp.statistic(0);
  EXPECT_EQ(city.domain(), "city.net");
  // Its own row at kT plus that of hotel.city.net, which counts for the parent because isnested is
  // set. Yesterday's row is outside the window.
  EXPECT_EQ(city.connections(), 2u);
  EXPECT_EQ(city.lostpackets(), 2u);
  EXPECT_EQ(FromBInteger(city.inputoctets()), 300);
  EXPECT_EQ(FromBInteger(city.outputoctets()), 70000);
  EXPECT_EQ(city.peaktime(), 0);
  EXPECT_EQ(city.peakconnections(), 0u);
  ASSERT_EQ(city.leaf_size(), 2);
  EXPECT_EQ(city.leaf(0).domain(), "hotel.city.net");
  EXPECT_EQ(city.leaf(0).connections(), 1u);
  EXPECT_EQ(city.leaf(1).domain(), "mall.city.net");
  EXPECT_EQ(city.leaf(1).connections(), 0u);
  // A big integer of zero is sent as an empty value.
  EXPECT_TRUE(city.leaf(1).inputoctets().value().empty());

  // One bound missing: the month up to now replaces both.
  req.set_timeend(0);
  // Only yesterday's row is left. Had the daemon kept kT as the start and replaced just the end,
  // all three rows would count.
  EXPECT_EQ(Call(&Statistics::Stub::RetrieveAPDomainTimeStatistics, req).statistic(0).connections(), 1u);
}

TEST_F(EntitiesRpc, AccessPointsAreSentTrimmed) {
  Insert({
      RowAt(kT).ap("lobby.net").nas(" 10.0.0.1\t", " ap-1 ").octets(5, 6),
      RowAt(kT).ap("lobby.net").nas("10.0.0.2", std::nullopt),
  });
  DomainTimeSsid req;
  req.set_domain("lobby.net");
  req.set_timestart(kT);
  req.set_timeend(kT + 1);
  ApStatisticsResponse resp = Call(&Statistics::Stub::RetrieveApTimeStatistics, req);
  ASSERT_EQ(resp.stats_size(), 2);
  // The order of the access points is not part of the contract tested here, so they are looked up
  // by NAS. The key is the trimmed address.
  std::map<std::string, ApStatsEntry> byNas;
  for (const ApStatsEntry& e : resp.stats()) byNas[e.nas()] = e;
  // Checked first because operator[] would otherwise add an empty entry for a missing address.
  ASSERT_EQ(byNas.count("10.0.0.1"), 1u);
  EXPECT_EQ(byNas["10.0.0.1"].ap(), "ap-1");
  EXPECT_EQ(byNas["10.0.0.1"].stats().connections(), 1u);
  EXPECT_EQ(FromBInteger(byNas["10.0.0.1"].stats().inputoctets()), 5);
  EXPECT_EQ(FromBInteger(byNas["10.0.0.1"].stats().outputoctets()), 6);
  EXPECT_EQ(byNas["10.0.0.2"].ap(), "");
}

TEST_F(EntitiesRpc, SsidGroupsEndWithTheSummary) {
  Insert({
      RowAt(kT).ssid("Guest").user("a", "a.example").octets(1, 2).lost(9),
      RowAt(kT).ssid("").user("b", "a.example").octets(10, 20),
  });
  DomainTime req;
  // No times are set, and the rows at kT count even though they are older than a month, as the
  // domain tree test shows; this method applies no default window.
  req.set_domain("a.example");
  SsidStatisticResponse resp = Call(&Statistics::Stub::RetrieveRadiusSSIDGroupStatistics, req);
  // "Guest" and the summary. The row with an empty SSID gets no item of its own.
  ASSERT_EQ(resp.item_size(), 2);
  EXPECT_EQ(resp.totalcount(), 2);
  EXPECT_EQ(resp.item(0).ssidname(), "Guest");
  EXPECT_EQ(resp.item(0).ssiddomain(), "a.example");
  EXPECT_FALSE(resp.item(0).summary());
  EXPECT_EQ(resp.item(0).bytesin(), 1u);
  // Stays 0 although the row lost 9 packets; this answer does not carry the loss.
  EXPECT_EQ(resp.item(0).pcktslost(), 0u);
  EXPECT_TRUE(resp.item(1).summary());
  EXPECT_EQ(resp.item(1).ssidname(), "");
  // The sum includes the row without an SSID: 1 + 10 in, 2 + 20 out, two connections.
  EXPECT_EQ(resp.item(1).bytesin(), 11u);
  EXPECT_EQ(resp.item(1).bytesout(), 22u);
  EXPECT_EQ(resp.item(1).connectionscount(), 2u);
}

TEST_F(EntitiesRpc, AccountsOneAndPaged) {
  Insert({
      RowAt(kT).user("alice", "a.example").mac("m1").octets(1, 2).session(30),
      RowAt(kT + 1).user("Alice", "a.example").mac("m2").octets(1, 2).session(30),
      RowAt(kT).user("bob", "a.example").octets(100, 0),
  });
  UserDomain one;
  one.set_username("ALICE");
  one.set_domain("a.example");
  one.set_timestart(kT);
  one.set_timeend(kT + 100);
  AccountStatistics alice = Call(&Statistics::Stub::RetrieveRadiusUserAccountTimeStatistics, one).stat();
  // The name comes back as it was asked for, while the rows match regardless of case: "alice" and
  // "Alice" are one account with 2 * 30 = 60 seconds and two MAC addresses.
  EXPECT_EQ(alice.username(), "ALICE");
  EXPECT_EQ(alice.domain(), "a.example");
  EXPECT_EQ(FromBInteger(alice.inputoctets()), 2);
  EXPECT_EQ(FromBInteger(alice.outputoctets()), 4);
  EXPECT_EQ(FromBInteger(alice.sessiontime()), 60);
  EXPECT_EQ(alice.sessioncount(), 2);
  EXPECT_EQ(alice.mac_size(), 2);
  EXPECT_FALSE(alice.has_inputpacketdrop());

  UserDomainTimePage page;
  page.set_domain("a.example");
  page.set_timestart(kT);
  page.set_timeend(kT + 100);
  page.set_count(1);
  page.set_page(2);
  page.set_orderby("sum(acctinputoctets)");
  page.set_ordertype("DESC");
  AccountStatisticsResponse second = Call(&Statistics::Stub::RetrieveRadiusUserAccountsTimeStatistics, page);
  // Two accounts from three rows. By input octets in descending order bob (100) comes before alice
  // (1 + 1 = 2), so with one account on a page alice is on the second. The list leaves out the MAC
  // addresses that the answer for a single account has.
  EXPECT_EQ(second.totalcount(), 2u);
  ASSERT_EQ(second.account_size(), 1);
  EXPECT_EQ(second.account(0).username(), "alice");
  EXPECT_EQ(second.account(0).mac_size(), 0);
  page.set_page(0);  // pages count from 1: page 0 holds nothing, the total still counts
  AccountStatisticsResponse none = Call(&Statistics::Stub::RetrieveRadiusUserAccountsTimeStatistics, page);
  EXPECT_EQ(none.account_size(), 0);
  EXPECT_EQ(none.totalcount(), 2u);
}

TEST_F(EntitiesRpc, TopUsersByCategoryAndRefusedKeys) {
  Insert({
      RowAt(kT).user("e1", "a.example").ssid("Corp", 1).octets(5, 5),
      RowAt(kT).user("h1", "a.example").octets(7, 7),
  });
  DomainWithCategory req;
  req.set_domain("a.example");
  req.set_count(10);
  req.set_orderby("octets_total");
  req.set_usercategory("ENTERPRISE");
  // Only e1 has a session of SSID type 1, the one that ENTERPRISE selects, so the total counts
  // within the category and not over the domain.
  TopActiveUsersResponse corp = Call(&Statistics::Stub::GetTopActiveUsers, req);
  EXPECT_EQ(corp.totalcount(), 1u);
  ASSERT_EQ(corp.array_size(), 1);
  EXPECT_EQ(corp.array(0).username(), "e1");
  EXPECT_EQ(FromBInteger(corp.array(0).octetstotal()), 10);
  EXPECT_DOUBLE_EQ(corp.array(0).octetstotalavg(), 10.0 / 60);
  req.set_usercategory("guests");  // anything else is hotspot
  EXPECT_EQ(Call(&Statistics::Stub::GetTopActiveUsers, req).array(0).username(), "h1");

  // Refused after the count, as a failed list query is: UNKNOWN with the reason.
  req.set_orderby("octets_total desc, username");
  grpc::Status refused = Status(&Statistics::Stub::GetTopActiveUsers, req);
  EXPECT_EQ(refused.error_code(), grpc::StatusCode::UNKNOWN);
  EXPECT_EQ(refused.error_message(), "unsupported order: octets_total desc, username");
}

TEST_F(EntitiesRpc, SessionsDefaultWindowsAndCrossedOctets) {
  const int64_t now = std::time(nullptr);
  Insert({
      RowAt(now - 10 * kDay).user("recent", "a.example").octets(1, 1000).session(90),
      RowAt(now - 40 * kDay).user("older", "a.example"),
      RowAt(now - 70 * kDay).user("oldest", "a.example"),
  });
  // Returns the user names found for a window. A bound of 0 leaves the field out of the message
  // altogether, which is how a client omits it.
  auto Names = [&](int64_t start, int64_t end) {
    UserSessionRequest req;
    if (start != 0) *req.mutable_starttime() = At(start);
    if (end != 0) *req.mutable_endtime() = At(end);
    req.set_count(10);
    std::vector<std::string> names;
    const UserSessionResponse resp = Call(&Statistics::Stub::RetrieveUserSessions, req);
    for (const UserSessionItem& item : resp.items()) names.push_back(item.username());
    return names;
  };
  using V = std::vector<std::string>;
  // With the rows 10, 40 and 70 days back, each window holds exactly one: days 30 to 0, then 65 to
  // 35, then 75 to 45.
  EXPECT_EQ(Names(0, 0), V{"recent"});                // the 30 days up to now
  EXPECT_EQ(Names(0, now - 35 * kDay), V{"older"});    // the 30 days before the end
  EXPECT_EQ(Names(now - 75 * kDay, 0), V{"oldest"});  // the 30 days after the start

  UserSessionRequest req;
  // Written in another case than the row, which must still be found.
  req.set_username("RECENT");
  req.set_count(1);
  req.set_querytotal(true);
  req.set_ordertype(DESC);
  UserSessionResponse resp = Call(&Statistics::Stub::RetrieveUserSessions, req);
  EXPECT_EQ(resp.total(), 1u);
  ASSERT_EQ(resp.items_size(), 1);
  const UserSessionItem& item = resp.items(0);
  EXPECT_EQ(item.starttime().seconds(), now - 10 * kDay);
  // The end is not stored in the row built here but expected as start plus session time: 90
  // seconds later.
  EXPECT_EQ(item.endtime().seconds(), now - 10 * kDay + 90);
  EXPECT_EQ(item.sessiontime().seconds(), 90);
  EXPECT_EQ(item.nasmac(), "00-1A-2B-3C-00-01");
  // The row has 1 input and 1000 output octets, and the answer swaps them. Other methods, such as
  // the SSID types below, send the two columns straight.
  EXPECT_EQ(FromBInteger(item.inputoctets()), 1000);  // what the row sent to the user
  EXPECT_EQ(FromBInteger(item.outputoctets()), 1);
}

TEST_F(EntitiesRpc, SsidTypesOverTheLastThirtyDaysByDefault) {
  const int64_t now = std::time(nullptr);
  Insert({
      RowAt(now - kDay).ap("lobby.net").ssid("Sensors", 2).octets(3, 4),
      RowAt(now - 31 * kDay).ap("lobby.net"),
  });
  DomainSsidTypeStatRequest req;
  req.set_apdomain("lobby.net");
  DomainSsidTypeStatResponse resp = Call(&Statistics::Stub::RetrieveDomainSsidTypeStatistic, req);
  ASSERT_EQ(resp.items_size(), 1);
  EXPECT_EQ(resp.items(0).ssidtype(), 2);
  EXPECT_EQ(resp.items(0).unicmac(), 1u);
  EXPECT_EQ(FromBInteger(resp.items(0).inputoctets()), 3);
  EXPECT_EQ(FromBInteger(resp.items(0).outputoctets()), 4);
}

TEST_F(EntitiesRpc, DatabaseFailures) {
  ASSERT_TRUE(daemon_->ch().pool().Query("DROP TABLE radacct").ok());
  DomainWithCategory top;
  top.set_orderby("octets_in");
  // Empty requests are enough, since each method gets as far as a query on the dropped table. The
  // name of that table in the message shows that the text is the database's.
  const grpc::Status failed[] = {
      Status(&Statistics::Stub::RetrieveAPDomainTimeStatistics, DomainTreeWithSsid()),
      Status(&Statistics::Stub::RetrieveApTimeStatistics, DomainTimeSsid()),
      Status(&Statistics::Stub::RetrieveRadiusSSIDGroupStatistics, DomainTime()),
      Status(&Statistics::Stub::RetrieveRadiusUserAccountTimeStatistics, UserDomain()),
      Status(&Statistics::Stub::RetrieveRadiusUserAccountsTimeStatistics, UserDomainTimePage()),
      Status(&Statistics::Stub::GetTopActiveUsers, top),
  };
  for (const grpc::Status& s : failed) {
    EXPECT_EQ(s.error_code(), grpc::StatusCode::UNKNOWN);
    EXPECT_NE(s.error_message().find("radacct"), std::string::npos) << s.error_message();
  }
  // These two answer an empty response with success and leave the failure to the log.
  UserSessionRequest sessions;
  sessions.set_count(10);
  // Asks for the total too, so that the failure of both the list and the count must leave a plain
  // empty answer.
  sessions.set_querytotal(true);
  UserSessionResponse noSessions = Call(&Statistics::Stub::RetrieveUserSessions, sessions);
  EXPECT_EQ(noSessions.items_size(), 0);
  EXPECT_EQ(noSessions.total(), 0u);
  EXPECT_EQ(Call(&Statistics::Stub::RetrieveDomainSsidTypeStatistic, DomainSsidTypeStatRequest()).items_size(), 0);
  // To the caller a failure looks like a period without sessions, so the log is where the two can
  // be told apart.
  const std::string log = daemon_->Log();
  EXPECT_NE(log.find("msg=\"RetrieveUserSessionsRpc Error: \""), std::string::npos) << log;
  EXPECT_NE(log.find("msg=\"RetrieveDomainSsidTypeStatisticRpc Error: \""), std::string::npos) << log;
  EXPECT_NE(log.find("msg=\"Can't get AP Domain statistic\""), std::string::npos) << log;
}

}  // namespace
}  // namespace entities
