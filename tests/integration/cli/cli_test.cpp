// marno-zarvel-cli against the real daemon over real gRPC, with fixture rows in private
// databases: the same request written as JSON and as flags gets the same answer, and that
// answer is the one the daemon gives a plain gRPC client, answers and error statuses alike.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "buildVersion.h"
#include "cli/methods.h"
#include "cli/responseJson.h"
#include "cliProcess.h"
#include "cliRows.h"
#include "fixtures/support/statisticsDaemon.h"
#include "google/protobuf/util/json_util.h"
#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"
#include "statistic.pb.h"
#include "support/rawCall.h"
#include "support/testEnv.h"

namespace {

using clitest::CliResult;
using clitest::RunCli;

// Whole seconds since the epoch as UTC text in the form the time flags accept: 86400 gives
// "1970-01-02T00:00:00Z". That is 20 characters and a terminating null, so the 32-byte buffer
// holds it.
std::string IsoUtc(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof(buf), "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Call and Expected are the two sides of each comparison: one goes through the command-line
// program, the other straight to the same daemon over gRPC. The daemon and its rows are shared by
// the whole suite, so a test that changed rows would change what later tests count.
class Cli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto d = fixtures::StatisticsDaemon::Start("zarvel_cli");
    ASSERT_TRUE(d.ok()) << d.status();
    // Ownership is taken before the rows are filled in: if filling fails, the early return still
    // leaves the daemon where TearDownTestSuite deletes it.
    daemon_ = d->release();
    const absl::Status filled = clitest::FillCliRows(daemon_->ch(), daemon_->mysql());
    ASSERT_TRUE(filled.ok()) << filled;
  }
  // Also correct when the daemon never started, since deleting a null pointer does nothing.
  static void TearDownTestSuite() {
    delete daemon_;
    daemon_ = nullptr;
  }

  static std::string Addr() { return "127.0.0.1:" + std::to_string(daemon_->grpcPort()); }

  // Runs one method against the suite's daemon. The connection options go before the method name
  // and the request's own arguments after it, so {"--json", "{}"} becomes --addr HOST:PORT
  // --timeout 30 METHOD --json {}.
  static CliResult Call(const std::string& method, std::vector<std::string> args,
                       const std::string& input = "") {
    args.insert(args.begin(), {"--addr", Addr(), "--timeout", "30", method});
    return RunCli(args, input);
  }

  // What the CLI must print for `method` and the request `json`: the daemon's answer to a
  // plain gRPC call, rendered, or its status on standard error.
  static CliResult Expected(const std::string& method, const std::string& json) {
    // The lookup needs the exact declared name, which also forms the gRPC path below. A lower-case
    // spelling, as one GetVersion call passes to the program, would not be found here.
    const auto* m = zarvel::cli::StatisticsService().FindMethodByName(method);
    EXPECT_NE(m, nullptr) << method;
    // Messages are created from the method's descriptors, so this one function serves every method
    // without naming its request or response type.
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    std::unique_ptr<google::protobuf::Message> request(factory->GetPrototype(m->input_type())->New());
    EXPECT_TRUE(google::protobuf::util::JsonStringToMessage(json, request.get()).ok()) << json;
    std::string answer;
    auto channel = grpc::CreateChannel(Addr(), grpc::InsecureChannelCredentials());
    grpc::Status status = testsupport::RawCall(channel, "/Statistics/" + method,
                                               request->SerializeAsString(), &answer);
    CliResult want;
    if (!status.ok()) {
      want.exitCode = 1;
      // gRPC and absl number their status codes alike, so the cast keeps the meaning: 14 is
      // UNAVAILABLE in both. Standard output stays empty in the expected result.
      want.err = "marno-zarvel-cli: " +
                 absl::StatusCodeToString(static_cast<absl::StatusCode>(status.error_code())) +
                 ": " + status.error_message() + "\n";
      return want;
    }
    std::unique_ptr<google::protobuf::Message> response(factory->GetPrototype(m->output_type())->New());
    EXPECT_TRUE(response->ParseFromString(answer)) << method;
    want.exitCode = 0;
    want.out = zarvel::cli::ResponseJson(*response);
    return want;
  }

  static inline fixtures::StatisticsDaemon* daemon_ = nullptr;
};

// Non-fatal checks, so a mismatch in one part still shows the others. The program's standard error
// accompanies a wrong exit code because it usually says why.
void ExpectSame(const CliResult& got, const CliResult& want, const std::string& what) {
  EXPECT_EQ(got.exitCode, want.exitCode) << what << "\n" << got.err;
  EXPECT_EQ(got.out, want.out) << what;
  EXPECT_EQ(got.err, want.err) << what;
}

TEST_F(Cli, GetVersionFromFlagsAndFromJson) {
  CliResult plain = Call("GetVersion", {});
  // The layout of the JSON is spelled out here by hand, whereas Expected obtains it from
  // ResponseJson.
  ExpectSame(plain, {0, "{\n  \"version\": \"" + std::string(zarvel::kBuildVersion) + "\"\n}\n", ""},
             "GetVersion");
  ExpectSame(Call("GetVersion", {"--json", "{}"}), plain, "GetVersion --json {}");
  ExpectSame(Call("getversion", {"--json", "-"}, "{ }"), plain, "getversion --json -");
}

TEST_F(Cli, StatisticsFromFlagsAndFromJsonGetTheDaemonsAnswer) {
  // The clock is read once, so every spelling of a time below names the same second. The range
  // starts 7 * 86400 = 604800 seconds earlier.
  const int64_t now = std::time(nullptr);
  const int64_t weekAgo = now - 7 * 86400;
  const std::string from = std::to_string(weekAgo), to = std::to_string(now);
  struct Case {
    std::string method;
    std::vector<std::string> flags;
    std::string json;
  };
  // The two forms deliberately spell the same value differently: a time as ISO text or as seconds,
  // an action in lower case or as the number 21 for TOP_TOTAL_SESSIONS_BY_APDOMAIN. The answers
  // agree only if the flags are converted to what the JSON says, including times inside a "from="
  // parameter.
  const Case cases[] = {
      {"RetrieveTodayTraffic", {"--ssid", "Corp", "--domain", "city.net"},
       R"({"ssid":"Corp","domain":"city.net"})"},
      {"GetRadiusCountValue",
       {"--apDomain", "city.net", "--timeStart", IsoUtc(weekAgo), "--timeEnd", to, "--action",
        "total_traffic", "--param", "traffic_type=in"},
       R"({"apDomain":"city.net","timeStart":")" + from + R"(","timeEnd":")" + to +
           R"(","action":"TOTAL_TRAFFIC","params":[{"name":"traffic_type","value":"in"}]})"},
      {"GetRadiusKeyValueDiagram",
       {"--apDomain", "city.net", "--timeStart", from, "--timeEnd", IsoUtc(now), "--action", "21",
        "--param", "COUNT=3"},
       R"({"apDomain":"city.net","timeStart":")" + from + R"(","timeEnd":")" + to +
           R"(","action":"TOP_TOTAL_SESSIONS_BY_APDOMAIN","params":[{"name":"COUNT","value":"3"}]})"},
      {"RetrieveTimeStatistic",
       {"--function", "TOTAL_TRAFFIC_TIME_STAT", "--param", "from=" + IsoUtc(weekAgo), "--param",
        "to=" + IsoUtc(now), "--param", "step=86400"},
       R"({"function":"TOTAL_TRAFFIC_TIME_STAT","params":[{"name":"from","value":")" + from +
           R"("},{"name":"to","value":")" + to + R"("},{"name":"step","value":"86400"}]})"},
      {"RetrieveUserSessions",
       {"--username", "alice", "--startTime", IsoUtc(weekAgo), "--endTime", to, "--count", "10",
        "--queryTotal", "true"},
       R"({"username":"alice","startTime":")" + IsoUtc(weekAgo) + R"(","endTime":")" + IsoUtc(now) +
           R"(","count":10,"queryTotal":true})"},
      {"RetrieveAPDomainTimeStatistics", {"--domains.domain", "city.net", "--isNested", "true"},
       R"({"domains":{"domain":"city.net"},"isNested":true})"},
  };
  for (const Case& c : cases) {
    CliResult fromFlags = Call(c.method, c.flags);
    CliResult fromJson = Call(c.method, {"--json", c.json});
    ExpectSame(fromFlags, fromJson, c.method + " flags vs --json");
    // The first comparison alone would pass if both forms went wrong in the same way; this one
    // ties them to the daemon's own answer.
    ExpectSame(fromJson, Expected(c.method, c.json), c.method + " vs a plain gRPC call");
  }
  // The same request from standard input.
  const std::string json = R"({"ssid":"Corp","domain":"city.net"})";
  ExpectSame(Call("RetrieveTodayUsersCount", {"--json", "-"}, json),
             Expected("RetrieveTodayUsersCount", json), "RetrieveTodayUsersCount --json -");
}

TEST_F(Cli, ErrorStatusGivesCodeAndMessageAndExitOne) {
  // Action 0 is never a figure the service computes: the answer is always an error status.
  const std::string json = R"({"apDomain":"city.net","action":"UNSUPPORTED"})";
  CliResult want = Expected("GetRadiusCountValue", json);
  // Without this check, two matching successful answers would let the test pass with no error
  // status ever compared.
  ASSERT_EQ(want.exitCode, 1) << "the daemon answered action UNSUPPORTED";
  ExpectSame(Call("GetRadiusCountValue", {"--apDomain", "city.net", "--action", "UNSUPPORTED"}),
             want, "action UNSUPPORTED");
}

TEST_F(Cli, NothingListeningIsUnavailable) {
  CliResult got = RunCli({"--addr", "127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()),
                          "--timeout", "30", "GetVersion"});
  EXPECT_EQ(got.exitCode, 1);
  EXPECT_EQ(got.out, "");
  // Only the start is compared, because the rest of the message is gRPC's own wording.
  EXPECT_EQ(got.err.rfind("marno-zarvel-cli: UNAVAILABLE: ", 0), 0u) << got.err;
}

// Exit code 2 marks a request refused locally, against 1 for an error status from a call. The
// address is that of the running daemon, so a refusal cannot be mistaken for a failed connection.
TEST_F(Cli, BadRequestsAreRefusedBeforeSending) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the start of standard error
  };
  const Case cases[] = {
      {{"RetrieveTodayTraffic", "--json", R"({"ssid": "Corp")"},
       "marno-zarvel-cli: --json: not a valid SsidDomain: "},
      {{"RetrieveTodayTraffic", "--json", R"({"sid": "Corp"})"},
       "marno-zarvel-cli: --json: not a valid SsidDomain: "},
      {{"RetrieveTodayTraffic", "--json", "-"}, "marno-zarvel-cli: --json: not a valid SsidDomain: "},
      {{"GetRadiusCountValue", "--timeStart", "yesterday"}, "marno-zarvel-cli: --timeStart: time \"yesterday\""},
      {{"NoSuchMethod"}, "marno-zarvel-cli: unknown method \"NoSuchMethod\""},
      {{}, "marno-zarvel-cli: no method given"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--addr", Addr()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // No input is passed, so the "--json -" case reads an empty text, which must be refused too.
    CliResult got = RunCli(args);
    EXPECT_EQ(got.exitCode, 2) << c.err;
    EXPECT_EQ(got.out, "") << c.err;
    EXPECT_EQ(got.err.rfind(c.err, 0), 0u) << "got: " << got.err << "want: " << c.err;
  }
}

TEST_F(Cli, ListNamesEveryMethod) {
  CliResult got = RunCli({"--list"});
  ASSERT_EQ(got.exitCode, 0) << got.err;
  const auto& service = zarvel::cli::StatisticsService();
  for (int i = 0; i < service.method_count(); ++i) {
    // The newline before the name and the two spaces after it make the match a whole name at the
    // start of a line, so a longer name containing this one does not count.
    EXPECT_NE(got.out.find("\n" + service.method(i)->name() + "  "), std::string::npos)
        << service.method(i)->name();
  }
  // The list must go beyond methods: this is a value of the function field that
  // RetrieveTimeStatistic takes.
  EXPECT_NE(got.out.find("TOTAL_TRAFFIC_TIME_STAT"), std::string::npos);
  EXPECT_NE(got.out.find("TOP_TOTAL_USER_RETURN_BY_APDOMAIN"), std::string::npos);
}

}  // namespace
