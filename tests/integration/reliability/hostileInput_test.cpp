// Hostile input end to end: texts that break naive quoting, patterns, parsers and limits, put
// into every text field and every named parameter of every method. A call may succeed or fail
// with a status and a message; it may never reach a database as SQL text (a syntax error), hang,
// or take the daemon down.
#include <algorithm>
#include <string>
#include <vector>

#include "absl/strings/ascii.h"
#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "gtest/gtest.h"
#include "reliability/callTable.h"
#include "reliability/hostile.h"
#include "statistic.pb.h"

namespace reliability {
namespace {

// The table reaches every method, and every input it names exists in its request.
TEST(CallTable, CoversEveryMethod) {
  const google::protobuf::ServiceDescriptor* service =
      SsidDomain::descriptor()->file()->FindServiceByName("Statistics");
  for (int m = 0; m < service->method_count(); ++m) {
    const std::string& method = service->method(m)->name();
    EXPECT_TRUE(std::any_of(CallCases().begin(), CallCases().end(),
                            [&](const CallCase& c) { return c.method == method; }))
        << method;
  }
  for (const CallCase& c : CallCases()) {
    EXPECT_TRUE(Request(c).ok()) << c.Name();
    for (const std::string& input : c.inputs) EXPECT_TRUE(Request(c, input, "x").ok()) << c.Name() << " " << input;
  }
}

class HostileInput : public HostileDaemon, public ::testing::TestWithParam<CallCase> {
 protected:
  void SetUp() override { StartDaemon("hostile"); }
  void TearDown() override { ExpectStillServing(); }
};

TEST_P(HostileInput, EveryInputTakesEveryText) {
  const CallCase& c = GetParam();
  for (const std::string& input : c.inputs) {
    for (const Hostile& h : Corpus()) {
      if (h.number && !absl::StartsWith(input, "params[")) continue;
      absl::StatusOr<std::unique_ptr<google::protobuf::Message>> request = Request(c, input, h.text);
      ASSERT_TRUE(request.ok()) << request.status();
      Answer a = Call(d_->NewChannel(), c.method, **request);
      EXPECT_EQ(Unclean(a.status), "") << input << " = " << h.name << ": " << a.status.error_code() << " "
                                       << a.status.error_message().substr(0, 300);
    }
  }
}

std::vector<CallCase> CasesWithInputs() {
  std::vector<CallCase> cases;
  for (const CallCase& c : CallCases()) {
    if (!c.inputs.empty()) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, HostileInput, ::testing::ValuesIn(CasesWithInputs()),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                           std::string name = info.param.Name();
                           for (char& ch : name) {
                             if (!absl::ascii_isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace reliability
