// Requests built from flags must equal the same requests written as protobuf JSON; bad flags
// and bad JSON are refused with a message that names them.
#include "cli/requestFlags.h"

#include <string>
#include <vector>

#include "cli/methods.h"
#include "cli/request.h"
#include "google/protobuf/util/message_differencer.h"
#include "gtest/gtest.h"
#include "statistic.pb.h"

namespace {

using zarvel::cli::BuildRequest;
using zarvel::cli::FieldFlag;

// Returns null after recording the failure, because the ASSERT macros cannot be used in a function
// that returns a value. Callers must check the pointer before they use it. The method name has to
// be a known one: EXPECT does not stop the function, and `**m` reads the lookup's result on the
// next line.
std::unique_ptr<google::protobuf::Message> Build(const std::string& method,
                                                 const std::optional<std::string>& json,
                                                 const std::vector<FieldFlag>& flags) {
  auto m = zarvel::cli::FindMethod(method);
  EXPECT_TRUE(m.ok()) << m.status();
  auto request = BuildRequest(**m, json, flags);
  EXPECT_TRUE(request.ok()) << method << ": " << request.status();
  return request.ok() ? std::move(*request) : nullptr;
}

// Mirror of Build for input that must be refused. A request that builds without complaint comes
// back as OkStatus, so the caller's comparison with kInvalidArgument fails there and reports the
// case.
absl::Status BuildError(const std::string& method, const std::optional<std::string>& json,
                        const std::vector<FieldFlag>& flags) {
  auto m = zarvel::cli::FindMethod(method);
  EXPECT_TRUE(m.ok()) << m.status();
  auto request = BuildRequest(**m, json, flags);
  return request.ok() ? absl::OkStatus() : request.status();
}

// One request in two spellings. The flags are a vector and not a map because order and repetition
// carry meaning: each "param" adds one named parameter, while a repeated plain field such as
// "ssid" keeps its last value.
struct SameRequest {
  const char* method;
  std::vector<FieldFlag> flags;
  const char* json;
};

TEST(RequestFlags, FlagsGiveTheSameRequestAsJson) {
  // Several rows pair different spellings of one value. Enum flags take a name in either case or a
  // number: "total_traffic" matches TOTAL_TRAFFIC and "21" matches TOP_TOTAL_SESSIONS_BY_APDOMAIN.
  // A dot steps into a nested message, so "ssid.domain" fills ssid{domain}. The offset "0" in the
  // GetTopActiveUsers row has no counterpart in its JSON, since a zero there equals a field left
  // out. The bool "1" equals true, and "+10" equals 10.
  const SameRequest cases[] = {
      {"GetRadiusCountValue",
       {{"apDomain", "mall.city.net"},
        {"timeStart", "2024-05-01T00:00:00Z"},
        {"timeEnd", "1717200000"},
        {"action", "total_traffic"},
        {"param", "traffic_type=in"},
        {"param", "client_type=enterprise"}},
       R"({"apDomain":"mall.city.net","timeStart":"1714521600","timeEnd":"1717200000",
           "action":"TOTAL_TRAFFIC","params":[{"name":"traffic_type","value":"in"},
           {"name":"client_type","value":"enterprise"}]})"},
      {"GetRadiusKeyValueDiagram",
       {{"action", "21"}, {"param", "COUNT=5"}, {"param", "filter_nas_ip=192.168.%"}},
       R"({"action":"TOP_TOTAL_SESSIONS_BY_APDOMAIN","params":[{"name":"COUNT","value":"5"},
           {"name":"filter_nas_ip","value":"192.168.%"}]})"},
      // Time-valued named parameters take ISO 8601 and are sent as Unix seconds; a value with
      // "=" in it keeps everything after the first "=".
      {"RetrieveTimeStatistic",
       {{"function", "TOTAL_TRAFFIC_TIME_STAT"},
        {"param", "from=2024-05-01T00:00:00Z"},
        {"param", "to=1714608000"},
        {"param", "step=3600"},
        {"param", "filter_ssid=a=b@c"}},
       R"({"function":13,"params":[{"name":"from","value":"1714521600"},
           {"name":"to","value":"1714608000"},{"name":"step","value":"3600"},
           {"name":"filter_ssid","value":"a=b@c"}]})"},
      {"RetrieveApTimeStatistics",
       {{"domain", "cafe.city.net"}, {"ssid.name", "Corp"}, {"ssid.domain", "city.net"}},
       R"({"domain":"cafe.city.net","ssid":{"name":"Corp","domain":"city.net"}})"},
      {"RetrieveAPDomainTimeStatistics",
       {{"domains.domain", "city.net"}, {"isNested", "true"}, {"timeStart", "-5"}},
       R"({"domains":{"domain":"city.net"},"isNested":true,"timeStart":"-5"})"},
      {"RetrieveUserSessions",
       {{"startTime", "2024-05-01T03:00:00+03:00"},
        {"ssidType", "ENTERPRISE"},
        {"orderType", "desc"},
        {"count", "+10"},
        {"queryTotal", "1"}},
       R"({"startTime":"2024-05-01T00:00:00Z","ssidType":"ENTERPRISE","orderType":"DESC",
           "count":10,"queryTotal":true})"},
      {"GetTopActiveUsers",
       {{"count", "4294967295"}, {"offset", "0"}, {"userCategory", "enterprise"}},
       R"({"count":4294967295,"userCategory":"enterprise"})"},
      // A later flag wins over an earlier one.
      {"RetrieveTodayTraffic", {{"ssid", "A"}, {"ssid", "B"}}, R"({"ssid":"B"})"},
      {"GetVersion", {}, "{}"},
  };
  // Each side goes through the same BuildRequest with the other input left empty, so a difference
  // can come only from how flags and JSON are read.
  for (const SameRequest& c : cases) {
    auto fromFlags = Build(c.method, std::nullopt, c.flags);
    auto fromJson = Build(c.method, c.json, {});
    // Stops before the null pointers that Build returns on failure would be dereferenced below.
    ASSERT_TRUE(fromFlags && fromJson) << c.method;
    // Equals compares repeated fields as ordered lists, so the params must also come out in the
    // order in which their flags were given.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*fromFlags, *fromJson))
        << c.method << "\nflags: " << fromFlags->DebugString() << "json: " << fromJson->DebugString();
  }
}

// Both sources fill one message. apDomain is in both and ends as the flag's "b", while timeStart
// is only in the JSON and must keep its 5, so a flag replaces its own field and leaves the rest
// alone.
TEST(RequestFlags, FlagsOverrideJson) {
  auto request = Build("GetRadiusCountValue", R"({"apDomain":"a","timeStart":"5"})",
                       {{"apDomain", "b"}});
  ASSERT_TRUE(request);
  // The cast is unchecked: it holds only while ApDomainTimeActionValue is the request type of
  // GetRadiusCountValue. Change the two together.
  const auto& r = static_cast<const ApDomainTimeActionValue&>(*request);
  EXPECT_EQ(r.apdomain(), "b");
  EXPECT_EQ(r.timestart(), 5);
}

// An unknown number passes through unchanged, whereas an unknown name such as NO_SUCH is refused
// in BadFlagsAreRefused, because a name without a number cannot be encoded.
TEST(RequestFlags, EnumNumbersOutsideTheSchemaAreSent) {
  auto request = Build("GetRadiusCountValue", std::nullopt, {{"action", "99"}});
  ASSERT_TRUE(request);
  EXPECT_EQ(static_cast<int>(static_cast<const ApDomainTimeActionValue&>(*request).action()), 99);
}

// Every case sends one flag and no JSON, so the error can only be about that flag.
TEST(RequestFlags, BadFlagsAreRefused) {
  struct Case {
    const char* method;
    FieldFlag flag;
    const char* message;  // a part of the error text
  };
  // Near misses sit beside accepted input: "count=5" is refused where "COUNT=5" passes above, so
  // parameter names are case-sensitive. 4294967296 is one more than the largest 32-bit value,
  // which is accepted above. "ssid" alone names a message and needs a subfield. In UTF-8 the bytes
  // \xe9 and \xc8 each open a longer sequence, and here nothing follows them.
  const Case cases[] = {
      {"GetVersion", {"foo", "x"}, "--foo: google.protobuf.Empty has no such field"},
      {"RetrieveApTimeStatistics", {"ssid", "x"}, "has no such field"},
      {"RetrieveApTimeStatistics", {"ssid.nosuch", "x"}, "has no such field"},
      {"RetrieveAPDomainTimeStatistics", {"domains.leafs", "x"}, "give it in --json"},
      {"GetRadiusCountValue", {"params", "x=1"}, "--param NAME=VALUE"},
      {"GetRadiusCountValue", {"param", "traffic_type"}, "expected NAME=VALUE"},
      {"GetRadiusCountValue", {"param", "=in"}, "expected NAME=VALUE"},
      {"GetRadiusKeyValueDiagram", {"param", "count=5"}, "reads only client_type, COUNT"},
      {"RetrieveTodayTraffic", {"param", "x=1"}, "RetrieveTodayTraffic takes no named parameters"},
      {"RetrieveTimeStatistic", {"param", "from=yesterday"}, "--param: time \"yesterday\""},
      {"GetRadiusCountValue", {"action", "NO_SUCH"}, "not a value of ApDomainTimeActionValue.Action"},
      {"GetRadiusCountValue", {"action", ""}, "not a value of"},
      {"GetRadiusCountValue", {"timeStart", "2024-13-01"}, "--timeStart: time \"2024-13-01\""},
      {"GetRadiusCountValue", {"timeStart", ""}, "--timeStart: time: empty text"},
      {"RetrieveUserSessions", {"endTime", "soon"}, "--endTime: time \"soon\""},
      {"GetTopActiveUsers", {"count", "-1"}, "expected an unsigned 32-bit integer"},
      {"GetTopActiveUsers", {"count", "4294967296"}, "expected an unsigned 32-bit integer"},
      {"GetTopActiveUsers", {"count", "1.5"}, "expected an unsigned 32-bit integer"},
      {"RetrieveAPDomainTimeStatistics", {"isNested", "yes"}, "expected true or false"},
      {"RetrieveTodayTraffic", {"ssid", "Caf\xe9"}, "--ssid: is not UTF-8 text"},
      {"GetRadiusCountValue", {"param", "client_type=\xc8"}, "--param: is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    absl::Status s = BuildError(c.method, std::nullopt, {c.flag});
    EXPECT_EQ(s.code(), absl::StatusCode::kInvalidArgument) << c.method << " --" << c.flag.name;
    // Only a part of the text is compared, so the wording around it may change without breaking
    // the test.
    EXPECT_NE(std::string(s.message()).find(c.message), std::string::npos)
        << "got: " << s.message() << "\nwant a part: " << c.message;
  }
}

TEST(RequestJson, BadJsonIsRefused) {
  const char* cases[] = {
      R"({"ssid": "x")",             // cut short
      R"({"nosuch": 1})",            // not a field of the request
      R"({"ssid": 5})",              // wrong type
      R"([])",                       // not an object
      "",                            // nothing
      R"({"ssid": "a"} trailing)",   // text after the object
  };
  // The text "" becomes a present but empty optional, which is not the same as the std::nullopt
  // used for "no JSON given". That is why it must be refused and not read as an empty request.
  for (const char* json : cases) {
    absl::Status s = BuildError("RetrieveTodayTraffic", json, {});
    EXPECT_EQ(s.code(), absl::StatusCode::kInvalidArgument) << json;
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix. The
    // prefix names both the flag and the request type.
    EXPECT_EQ(std::string(s.message()).rfind("--json: not a valid SsidDomain: ", 0), 0u)
        << json << " -> " << s.message();
  }
  // SsidDomain is not used here because the case needs a request with an enum field. Only the code
  // is checked, not the text.
  absl::Status s = BuildError("GetRadiusCountValue", R"({"action": "NOPE"})", {});
  EXPECT_EQ(s.code(), absl::StatusCode::kInvalidArgument);
}

}  // namespace
