// The today and guest counters from request to response: the real daemon over real gRPC, reading
// a private ClickHouse database filled with the rows each test states.
#include <memory>
#include <string>

#include "boost/multiprecision/cpp_int.hpp"
#include "fixtures/support/statisticsDaemon.h"
#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"
#include "statistic.grpc.pb.h"

namespace {

using boost::multiprecision::cpp_int;
using fixtures::AcctRow;

// Reads the bytes as one unsigned number, most significant first: 0x01 0x54 becomes 1 * 256 + 84 =
// 340. No bytes at all give 0, so a test that must tell an empty value from a zero looks at
// value() itself.
cpp_int FromBInteger(const BInteger& b) {
  cpp_int v = 0;
  // The loop variable is unsigned char because a signed one would turn bytes from 0x80 up into
  // negative numbers before the OR.
  for (unsigned char c : b.value()) v = (v << 8) | c;
  return v;
}

class TodayCounters : public ::testing::Test {
 protected:
  // Runs before each test, so each one starts with its own daemon and states its own rows. A
  // failed ASSERT here also keeps the test body from running, so the tests use d_ without checking
  // it.
  void SetUp() override {
    auto d = fixtures::StatisticsDaemon::Start("today");
    ASSERT_TRUE(d.ok()) << d.status();
    d_ = *std::move(d);
    // The day's border is asked of the database server and not taken from the test's own clock or
    // time zone, which may put midnight elsewhere.
    auto midnight = d_->ch().ServerMidnight();
    ASSERT_TRUE(midnight.ok()) << midnight.status();
    midnight_ = *midnight;
  }

  using BigIntegerMethod = grpc::Status (Statistics::Stub::*)(grpc::ClientContext*, const SsidDomain&,
                                                               BigIntegerResponse*);

  // One of the two BigIntegerResponse methods, as a number.
  cpp_int Call(BigIntegerMethod method, const std::string& ssid, const std::string& domain) {
    SsidDomain req;
    req.set_ssid(ssid);
    req.set_domain(domain);
    BigIntegerResponse resp;
    grpc::ClientContext ctx;
    // The method comes in as a member pointer, so both counters share one request path. The check
    // is an EXPECT because an ASSERT can only be used in a function returning void; after a failed
    // call the test is already marked failed and the returned number means nothing.
    grpc::Status s = (d_->stub().*method)(&ctx, req, &resp);
    EXPECT_TRUE(s.ok()) << s.error_message();
    return FromBInteger(resp.bigint());
  }
  cpp_int Traffic(const std::string& ssid, const std::string& domain) {
    return Call(&Statistics::Stub::RetrieveTodayTraffic, ssid, domain);
  }
  cpp_int Users(const std::string& ssid, const std::string& domain) {
    return Call(&Statistics::Stub::RetrieveTodayUsersCount, ssid, domain);
  }
  GuestStatisticResponse Guests(const std::string& ssid) {
    Ssid req;
    req.set_ssid(ssid);
    GuestStatisticResponse resp;
    grpc::ClientContext ctx;
    grpc::Status s = d_->stub().RetrieveGuestStatistics(&ctx, req, &resp);
    EXPECT_TRUE(s.ok()) << s.error_message();
    return resp;
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
  int64_t midnight_ = 0;
};

// An empty user makes a guest session. The guest totals below show the direction of the two
// counts: `in` is summed as upstream traffic and `out` as downstream.
AcctRow Row(std::string user, std::string domain, std::string ssid, int64_t start, uint64_t in, uint64_t out) {
  AcctRow r;
  r.username = std::move(user);
  r.domain = std::move(domain);
  r.acctssid = std::move(ssid);
  r.acctstarttime = start;
  r.acctinputoctets = in;
  r.acctoutputoctets = out;
  return r;
}

TEST_F(TodayCounters, CountsOnlyTodaysRowsOfTheRightKind) {
  const int64_t t = midnight_ + 1;  // just after the server's midnight
  ASSERT_TRUE(d_->ch().Insert({
      Row("alice", "hotel.city.net", "Guest-WiFi", t, 100, 1000),
      Row("ALICE", "hotel.city.net", "Guest-WiFi", t + 60, 10, 20),       // same user, other case
      Row("bob", "north.hotel.city.net", "Corp", t + 120, 1, 2),          // sub-domain, other SSID
      Row("carol", "mall.city.net", "Guest-WiFi", t, 7, 8),               // other domain
      Row("dave", "hotel.city.net", "Guest-WiFi", midnight_ - 1, 5000, 5000),  // yesterday
      Row("", "hotel.city.net", "Guest-WiFi", t, 300, 3000),              // guest
      Row("", "hotel.city.net", "Cafe-Free", t, 40, 400),                 // guest, other SSID
  }).ok());

  struct Case {
    const char* ssid;
    const char* domain;
    cpp_int traffic;
    cpp_int users;
  };
  // The sums come from three parts: alice's two rows make 1100 + 30 = 1130, bob's makes 3 and
  // carol's 15. Both spellings of alice are one user, so all named users together are 3. The guest
  // rows of today add to neither number, and neither does dave's row from before midnight.
  const Case cases[] = {
      {"", "", 100 + 1000 + 10 + 20 + 1 + 2 + 7 + 8, 3},       // every named user today
      {"", "hotel.city.net", 1130 + 3, 2},                      // with sub-domains
      {"Guest-WiFi", "hotel.city.net", 1130, 1},                // case-insensitive user count
      {"", "hotel.city.net  mall.city.net", 1130 + 3 + 15, 3},  // two blanks: an empty name adds nothing
      {"", "mall.city.net hotel.city.net", 1130 + 3 + 15, 3},
      {"", "city.net", 1130 + 3 + 15, 3},
      {"", "net", 1130 + 3 + 15, 3},                            // a root domain removes the filter
      {"Nope", "", 0, 0},
      {"", "o'hara.city.net", 0, 0},                            // a quote is data
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Traffic(c.ssid, c.domain), c.traffic) << c.ssid << " / " << c.domain;
    EXPECT_EQ(Users(c.ssid, c.domain), c.users) << c.ssid << " / " << c.domain;
  }

  // Only the two rows without a user name count here: 300 + 40 = 340 up and 3000 + 400 = 3400
  // down. With an SSID given, just the row of 40 and 400 is left.
  GuestStatisticResponse all = Guests("");
  EXPECT_EQ(all.sessions(), 2u);
  EXPECT_EQ(FromBInteger(all.upstreamtraffic()), 340);
  EXPECT_EQ(FromBInteger(all.downstreamtraffic()), 3400);
  EXPECT_EQ(all.online(), 0u);
  GuestStatisticResponse cafe = Guests("Cafe-Free");
  EXPECT_EQ(cafe.sessions(), 1u);
  EXPECT_EQ(FromBInteger(cafe.upstreamtraffic()), 40);
  EXPECT_EQ(FromBInteger(cafe.downstreamtraffic()), 400);
}

TEST_F(TodayCounters, NothingTodayGivesEmptyValues) {
  // The one row lies an hour before midnight, so the table is not empty but today is.
  ASSERT_TRUE(d_->ch().Insert({Row("old", "a.net", "S", midnight_ - 3600, 1, 1)}).ok());
  SsidDomain req;
  BigIntegerResponse resp;
  grpc::ClientContext ctx;
  // Calls the stub directly because Traffic() would turn an empty value into 0 and hide the
  // difference this test is about.
  ASSERT_TRUE(d_->stub().RetrieveTodayTraffic(&ctx, req, &resp).ok());
  EXPECT_TRUE(resp.bigint().value().empty());
  EXPECT_EQ(Users("", ""), 0);
  GuestStatisticResponse g = Guests("");
  EXPECT_EQ(g.sessions(), 0u);
  EXPECT_TRUE(g.upstreamtraffic().value().empty());
  EXPECT_TRUE(g.downstreamtraffic().value().empty());
}

// Each of the two octet counts still fits 64 bits, but their sum, 2^65 - 2, does not. A sum kept
// in 64 bits would wrap to 2^64 - 2.
TEST_F(TodayCounters, TrafficAboveTwoToTheSixtyFourStaysExact) {
  const uint64_t max = UINT64_MAX;
  ASSERT_TRUE(d_->ch().Insert({Row("big", "a.net", "S", midnight_ + 5, max, max)}).ok());
  // Widened before the multiplication, since max * 2 in uint64_t would wrap and the test would
  // expect the wrong number.
  cpp_int expected = cpp_int(max) * 2;
  EXPECT_EQ(Traffic("", ""), expected);
}

TEST_F(TodayCounters, DatabaseFailureIsUnknownWithTheServerText) {
  // Without its table the query fails while the database server itself stays reachable, so the
  // error is one that the server words.
  ASSERT_TRUE(d_->ch().pool().Query("DROP TABLE radacct").ok());
  SsidDomain req;
  BigIntegerResponse resp;
  grpc::ClientContext ctx;
  grpc::Status s = d_->stub().RetrieveTodayTraffic(&ctx, req, &resp);
  EXPECT_EQ(s.error_code(), grpc::StatusCode::UNKNOWN);
  // The table name and the reason are looked for separately, so the rest of the server's message
  // may change freely.
  EXPECT_NE(s.error_message().find("radacct"), std::string::npos) << s.error_message();
  EXPECT_NE(s.error_message().find("doesn't exist"), std::string::npos) << s.error_message();
  std::string log = d_->Log();
  // The closing quote is part of the searched text, which pins where each message ends: the
  // parameters are not inside the first one.
  EXPECT_NE(log.find("msg=\"Sent request to dao with params: \""), std::string::npos) << log;
  EXPECT_NE(log.find("msg=\"Problems with dao\""), std::string::npos) << log;
  EXPECT_NE(log.find("msg=\"Can't get today traffic\""), std::string::npos) << log;
  // The daemon keeps serving.
  grpc::ClientContext ctx2;
  // A ClientContext serves a single call, hence the second one.
  VersionResponse v;
  EXPECT_TRUE(d_->stub().GetVersion(&ctx2, google::protobuf::Empty(), &v).ok());
}

}  // namespace
