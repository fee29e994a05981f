// The JSON gateway against the real daemon and databases: every method answers over HTTP exactly
// what it answers over gRPC for the same request, errors included, and the caller's mistakes are
// refused without an error-level record.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "fixtures/support/statisticsDaemon.h"
#include "google/protobuf/struct.pb.h"
#include "google/protobuf/util/json_util.h"
#include "google/protobuf/util/message_differencer.h"
#include "gtest/gtest.h"

namespace operability {
namespace {

// Fixed epoch seconds, so the rows and the windows built around them keep the same distances on
// whatever day the tests run.
constexpr int64_t kT = 1'700'000'000;

// Starts a daemon for each test and fills both databases before the test body runs. Sessions go to
// ClickHouse and registrations to MySQL; the usernames ann and bob appear in both.
class Gateway : public ::testing::Test {
 protected:
  void SetUp() override {
    auto daemon = fixtures::StatisticsDaemon::Start(
        "op_gateway", {.relays = true, .switches = fixtures::Switches{.httpGateway = true}});
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
    // The "today" methods go by the clock, and rows at kT are long past, so one session is placed
    // two minutes before the present.
    const int64_t now = std::time(nullptr);
    fixtures::AcctRow ann;
    ann.username = "ann";
    ann.acctstarttime = kT;
    ann.acctsessiontime = 600;
    ann.acctinputoctets = 300000;
    ann.acctoutputoctets = 70'000'000'000;  // beyond 32 bits
    ann.acctapdomain = "lobby.a.example";
    // Bob keeps ann's domain, duration and octets; only the fields set below differ, which gives
    // groupings by user, SSID and SSID type more than one group.
    fixtures::AcctRow bob = ann;
    bob.username = "bob";
    bob.acctstarttime = kT + 3600;
    bob.callingstationid = "02:00:00:00:00:02";
    bob.acctssid = "Corp";
    bob.ssidtype = 1;
    fixtures::AcctRow annToday = ann;
    annToday.acctstarttime = now - 120;
    ASSERT_TRUE(d_->ch().Insert({ann, bob, annToday}).ok());
    fixtures::RadstatRow reg;
    reg.username = "ann";
    reg.create_date = kT;
    reg.dev_type = "phone";
    // Same creation time but another device type, so the breakdown by device has two entries to
    // compare.
    fixtures::RadstatRow reg2 = reg;
    reg2.username = "bob";
    reg2.dev_type = "laptop";
    ASSERT_TRUE(d_->mysql().Insert({reg, reg2}).ok());
  }

  // The same request over gRPC and over HTTP: the same answer, or the same error.
  // `json` is sent over HTTP as it stands and, parsed, over gRPC.
  template <class Req, class Resp>
  void ExpectSameAnswer(grpc::Status (Statistics::Stub::*method)(grpc::ClientContext*, const Req&, Resp*),
                        const std::string& path, const std::string& json, bool mustSucceed = true) {
    // A failed ASSERT below ends only this comparison, and the test goes on to the next path. The
    // trace puts the path into each failure message, since the same lines serve all methods.
    SCOPED_TRACE(path);
    Req req;
    // Empty text is not valid JSON, so it skips the parser and leaves the request at its defaults.
    // GetVersion, which takes no input, is called this way.
    ASSERT_TRUE(json.empty() || google::protobuf::util::JsonStringToMessage(json, &req).ok()) << json;
    Resp overGrpc;
    grpc::ClientContext ctx;
    grpc::Status status = (d_->stub().*method)(&ctx, req, &overGrpc);
    // The version is read with GET and needs no body; the other paths take their request as a POST
    // body.
    fixtures::HttpReply reply = path == "/getVersion" ? d_->Get(path) : d_->Post(path, json);
    EXPECT_EQ(reply.contentType, "application/json");
    // Without this check, a method that failed in the same way on both sides would pass as giving
    // the same answer.
    if (mustSucceed) {
      ASSERT_TRUE(status.ok()) << status.error_message();
    }
    if (!status.ok()) {
      // Only a status other than 200 is asked for here, as the HTTP status depends on the gRPC
      // code; the error tests check exact values. The body must repeat the gRPC code and message.
      EXPECT_NE(reply.status, 200) << reply.body;
      google::protobuf::Struct error;
      ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(reply.body, &error).ok()) << reply.body;
      EXPECT_EQ(error.fields().at("code").number_value(), status.error_code()) << reply.body;
      EXPECT_EQ(error.fields().at("message").string_value(), status.error_message()) << reply.body;
      return;
    }
    ASSERT_EQ(reply.status, 200) << reply.body;
    // The reply is parsed back and compared as a message, not as text, so spacing, field order and
    // the quotes that protobuf JSON puts around 64-bit integers do not matter.
    Resp overHttp;
    auto parsed = google::protobuf::util::JsonStringToMessage(reply.body, &overHttp);
    ASSERT_TRUE(parsed.ok()) << reply.body;
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(overGrpc, overHttp))
        << "gRPC: " << overGrpc.ShortDebugString() << "\nHTTP: " << reply.body;
    // Two empty messages are equal but show little about the conversion, so the path is noted and
    // the test can demand that there are none.
    if (overGrpc.ByteSizeLong() == 0) empty_.push_back(path);
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
  std::vector<std::string> empty_;  // the paths whose answer was the empty message
};

TEST_F(Gateway, EveryMethodAnswersAsOverGrpc) {
  using S = Statistics::Stub;
  // The two days around the rows, in each request's own form.
  const std::string window = absl::StrCat(R"("timeStart": )", kT - 86400, R"(, "timeEnd": )", kT + 86400);
  // The same two days as the window above, but as Timestamp objects: from 1699913600 to
  // 1700086400. Bob's session, starting at 1700003600, lies inside as ann's does.
  const std::string stamps = absl::StrCat(R"("startTime": {"seconds": )", kT - 86400,
                                          R"(}, "endTime": {"seconds": )", kT + 86400, "}");
  ExpectSameAnswer(&S::GetRadiusCountValue, "/getRadiusCountValue",
                   R"({"apDomain": "lobby.a.example", "action": "TOTAL_TRAFFIC", )" + window + "}");
  ExpectSameAnswer(&S::GetRadiusKeyValueDiagram, "/getRadiusKeyValueDiagram",
                   R"({"action": "TOTAL_CREATED_USERS_BY_DEV_TYPE", )" + window + "}");
  // Parameter values are strings, hence the quoted numbers. The range from kT - 7200 to kT + 7200
  // is 14400 seconds, which is four steps of 3600.
  ExpectSameAnswer(&S::RetrieveTimeStatistic, "/retrieveTimeStatistic",
                   absl::StrCat(R"({"function": "TOTAL_TRAFFIC_TIME_STAT", "params": [{"name": "from", )"
                                R"("value": ")", kT - 7200, R"("}, {"name": "to", "value": ")", kT + 7200,
                                R"("}, {"name": "step", "value": "3600"}]})"));
  ExpectSameAnswer(&S::RetrieveAPDomainTimeStatistics, "/retrieveAPDomainTimeStatistics",
                   R"({"domains": {"domain": "a.example", "leafs": [{"domain": "lobby.a.example"}]}, )"
                   R"("isNested": true, )" + window + "}");
  ExpectSameAnswer(&S::RetrieveApTimeStatistics, "/retrieveApTimeStatistics",
                   R"({"domain": "lobby.a.example", )" + window + "}");
  ExpectSameAnswer(&S::RetrieveGuestStatistics, "/retrieveGuestStatistics", R"({"ssid": "Guest-WiFi"})");
  ExpectSameAnswer(&S::RetrieveRadiusSSIDGroupStatistics, "/retrieveRadiusSSIDGroupStatistics",
                   R"({"domain": "a.example", "count": 10, )" + window + "}");
  ExpectSameAnswer(&S::RetrieveRadiusUserAccountsTimeStatistics, "/retrieveRadiusUserAccountsTimeStatistics",
                   R"({"domain": "a.example", "count": 10, "page": 1, )" + window + "}");
  ExpectSameAnswer(&S::RetrieveTodayUsersCount, "/retrieveTodayUsersCount",
                   R"({"ssid": "Guest-WiFi", "domain": "a.example"})");
  ExpectSameAnswer(&S::RetrieveTodayTraffic, "/retrieveTodayTraffic",
                   R"({"ssid": "Guest-WiFi", "domain": "a.example"})");
  ExpectSameAnswer(&S::RetrieveRadiusUserAccountTimeStatistics, "/retrieveRadiusUserAccountTimeStatistics",
                   R"({"username": "ann", "domain": "a.example", )" + window + "}");
  ExpectSameAnswer(&S::GetTopActiveUsers, "/getTopActiveUsers",
                   R"({"domain": "a.example", "count": 5, "orderBy": "octets_total", )" + window + "}");
  ExpectSameAnswer(&S::RetrieveUserSessions, "/retrieveUserSessions",
                   R"({"username": "ann", "count": 5, "queryTotal": true, )" + stamps + "}");
  ExpectSameAnswer(&S::RetrieveDomainSsidTypeStatistic, "/retrieveDomainSsidTypeStatistic",
                   R"({"apDomain": "lobby.a.example", )" + stamps + "}");
  ExpectSameAnswer(&S::GetVersion, "/getVersion", "");
  // The rows above give every method something to say.
  EXPECT_EQ(empty_, std::vector<std::string>{});
}

TEST_F(Gateway, ErrorsAsOverGrpc) {
  using S = Statistics::Stub;
  // The number is accepted when the request is parsed, so the refusal comes from the method itself
  // and not from reading the JSON.
  const std::string unsupported = R"({"function": 3})";
  ExpectSameAnswer(&S::RetrieveTimeStatistic, "/retrieveTimeStatistic", unsupported, false);
  // Sent again to pin the exact status and bytes, which the comparison with gRPC leaves open.
  fixtures::HttpReply reply = d_->Post("/retrieveTimeStatistic", unsupported);
  EXPECT_EQ(reply.status, 500);  // UNKNOWN
  EXPECT_EQ(reply.body, R"({"code":2,"message":"unsupported action"})");

  // "soon" is a valid string and passes the JSON parser; it fails only when the method needs a
  // number for the step.
  const std::string badStep =
      R"({"function": "TOTAL_TRAFFIC_TIME_STAT", "params": [{"name": "step", "value": "soon"}]})";
  ExpectSameAnswer(&S::RetrieveTimeStatistic, "/retrieveTimeStatistic", badStep, false);
  EXPECT_EQ(d_->Post("/retrieveTimeStatistic", badStep).status, 400);  // INVALID_ARGUMENT

  // A database error reaches the HTTP caller with its text, as UNKNOWN.
  // (A missing table, not a cut connection: the text of a cut depends on when the cut is seen.)
  ASSERT_TRUE(d_->ch().pool().Query("DROP TABLE radacct").ok());
  // The table is gone for the rest of this test, so these checks have to come last.
  ExpectSameAnswer(&S::RetrieveTodayTraffic, "/retrieveTodayTraffic", "{}", false);
  fixtures::HttpReply failed = d_->Post("/retrieveTodayTraffic", "{}");
  EXPECT_EQ(failed.status, 500);
  // Only a fragment is matched, because the rest of the text is the database's own wording.
  EXPECT_NE(failed.body.find("doesn't exist"), std::string::npos) << failed.body;
}

TEST_F(Gateway, CallersMistakesAreRefusedPlainly) {
  struct Case {
    const char* what;
    // A function, so that building the table sends nothing; each request goes out inside the loop,
    // after the log position has been taken.
    std::function<fixtures::HttpReply()> send;
    int status;
    std::string body;  // the start of the JSON error body
  };
  // The code in each body is the gRPC number: 3 INVALID_ARGUMENT comes with 400, 5 NOT_FOUND with
  // 404 and 12 UNIMPLEMENTED with 405. The oversized body is 5 << 20 = 5242880 spaces, above the
  // limit of 4194304 bytes.
  const Case cases[] = {
      {"malformed JSON", [&] { return d_->Post("/retrieveTodayTraffic", "{\"ssid\": "); }, 400,
       "{\"code\":3,\"message\":\"invalid JSON body for SsidDomain: "},
      {"a field of the wrong type", [&] { return d_->Post("/retrieveGuestStatistics", "{\"ssid\": [1]}"); }, 400,
       "{\"code\":3,\"message\":\"invalid JSON body for Ssid: "},
      {"a body over the limit", [&] { return d_->Post("/retrieveTodayTraffic", std::string(5 << 20, ' ')); }, 400,
       "{\"code\":3,\"message\":\"request body is larger than 4194304 bytes\"}"},
      {"an unknown path", [&] { return d_->Post("/retrieveEverything", "{}"); }, 404,
       "{\"code\":5,\"message\":\"Not Found\"}"},
      // The dashboard page is not served without its own switch.
      {"the page's path", [&] { return d_->Get("/"); }, 404, "{\"code\":5,\"message\":\"Not Found\"}"},
      {"a file of the page", [&] { return d_->Get("/dashboard/app.js"); }, 404,
       "{\"code\":5,\"message\":\"Not Found\"}"},
      {"another verb", [&] { return d_->Get("/retrieveTodayTraffic"); }, 405,
       "{\"code\":12,\"message\":\"Method Not Allowed\"}"},
  };
  // Marks the end of the log so far, so that records from start-up cannot affect the checks on the
  // refusals.
  const size_t logged = d_->process().Stdout().size();
  for (const Case& c : cases) {
    fixtures::HttpReply reply = c.send();
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the body
    // begins with the expected text, npos otherwise. The parser's own explanation may follow the
    // prefix.
    EXPECT_EQ(reply.body.rfind(c.body, 0), 0u) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.contentType, "application/json") << c.what;
  }
  const std::string log = d_->process().Stdout().substr(logged);
  // Shows that refusals do reach the captured log, so the missing error level below is not just an
  // empty log.
  EXPECT_NE(log.find("Refused HTTP request"), std::string::npos) << log;
  EXPECT_EQ(log.find("level=error"), std::string::npos) << log;
  // The daemon serves on after all of them.
  EXPECT_EQ(d_->Get("/getVersion").status, 200);
}

}  // namespace
}  // namespace operability
