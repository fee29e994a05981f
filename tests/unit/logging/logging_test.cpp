/*
 * Tests the core of the logger: how function and file names are shortened, how field values turn
 * into text, and how records are filtered by level and handed to the sinks. Names and values are
 * checked by direct calls. The logger tests install capturing sinks and read back what arrived.
 * Sinks, level and caller reporting are shared by the whole process, so the tests that change them
 * set them back at the end.
 */
#include "logging/logging.h"

#include <memory>
#include <mutex>
#include <vector>

#include "gtest/gtest.h"
#include "logTestSupport.h"

namespace logging {
namespace {

using testing::CapturingSink;

// The inputs look like __PRETTY_FUNCTION__: return type, qualified name, parameters, perhaps
// const. Blanks and colons inside template brackets must not split the name, so
// Apply<std::pair<int, int> > stays whole and the comma in std::map<std::string, int> does no
// harm. operator() has parentheses of its own, so the first one cannot be taken as the start of
// the parameters.
TEST(Caller, FunctionNameIsTrimmedToItsOwnName) {
  struct Case {
    const char* pretty;
    const char* bare;
    const char* qualified;
  };
  const Case cases[] = {
      {"absl::StatusOr<BigIntegerResponse> server::Server::RetrieveTodayTraffic(grpc::ServerContext*, "
       "const SsidDomain&) const",
       "RetrieveTodayTraffic", "server::Server::RetrieveTodayTraffic"},
      {"int main()", "main", "main"},
      {"void ns::f()", "f", "ns::f"},
      {"std::map<std::string, int> a::b::Get(std::vector<int>)", "Get", "a::b::Get"},
      {"bool ns::Less::operator()(int, int) const", "operator()", "ns::Less::operator()"},
      {"void ns::Apply<std::pair<int, int> >(int)", "Apply<std::pair<int, int> >",
       "ns::Apply<std::pair<int, int> >"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimFunctionName(c.pretty), c.bare) << c.pretty;
    EXPECT_EQ(QualifiedFunctionName(c.pretty), c.qualified) << c.pretty;
  }
}

// The extension starts at the last dot of the base name, so x.tar.gz gives x.tar. A dot in a
// folder name does not count: /a.b/c gives c.
TEST(Caller, FileNameIsBaseNameWithoutExtension) {
  EXPECT_EQ(TrimFileName("/work/src/server/RetrieveTodayTrafficRpc.cpp"), "RetrieveTodayTrafficRpc");
  EXPECT_EQ(TrimFileName("utils.cpp"), "utils");
  EXPECT_EQ(TrimFileName("/a.b/c"), "c");
  EXPECT_EQ(TrimFileName("x.tar.gz"), "x.tar");
}

TEST(Value, PlainTextForms) {
  EXPECT_EQ(Value("a b").ToText(), "a b");
  EXPECT_EQ(Value(std::string("x")).ToText(), "x");
  EXPECT_EQ(Value(-42).ToText(), "-42");
  EXPECT_EQ(Value(uint64_t{18446744073709551615u}).ToText(), "18446744073709551615");
  // Written as a subtraction because 9223372036854775808, before the minus is applied, does not
  // fit a signed 64-bit integer.
  EXPECT_EQ(Value(int64_t{-9223372036854775807 - 1}).ToText(), "-9223372036854775808");
  EXPECT_EQ(Value(true).ToText(), "true");
  EXPECT_EQ(Value(1.5).ToText(), "1.5");
  EXPECT_EQ(Value(123456789.25).ToText(), "123456789.25");  // no rounding to six digits
  EXPECT_EQ(Value(0.1).ToText(), "0.1");
  EXPECT_EQ(Value(std::vector<std::string>{"a.b", "c.d"}).ToText(), "[a.b c.d]");
  EXPECT_EQ(Value(std::vector<std::string>{}).ToText(), "[]");
  EXPECT_EQ(Value(absl::UnknownError("boom")).ToText(), "boom");
}

// A function of its own gives the caller check a name to expect; inside the test the name would be
// gtest's TestBody.
void IssueOneRecord() { Debug("probe", {{"k", 1}}); }

// Of the five records issued up to the first check three pass: Debug is below the level at first,
// and Trace stays below it even after the change to debug.
TEST(Logger, LevelFilterAndCaller) {
  auto sink = std::make_shared<CapturingSink>();
  SetSinks({sink});
  SetReportCaller(true);
  SetLevel(Level::kInfo);
  Debug("hidden");
  Info("shown", {{"ssid", "guest"}});
  Error("also shown");
  SetLevel(Level::kDebug);
  IssueOneRecord();
  Trace("hidden too");

  ASSERT_EQ(sink->records.size(), 3u);
  EXPECT_EQ(sink->records[0].message, "shown");
  EXPECT_EQ(sink->records[0].level, Level::kInfo);
  ASSERT_EQ(sink->records[0].fields.size(), 1u);
  EXPECT_EQ(sink->records[0].fields[0].name, "ssid");
  EXPECT_EQ(sink->records[1].level, Level::kError);
  ASSERT_TRUE(sink->records[2].caller.has_value());
  EXPECT_EQ(sink->records[2].caller->function, "IssueOneRecord");
  EXPECT_EQ(sink->records[2].caller->file, "logging_test");
  EXPECT_GT(sink->records[2].caller->line, 0);

  SetReportCaller(false);
  Error("no caller");
  EXPECT_FALSE(sink->records.back().caller.has_value());
  SetLevel(Level::kInfo);
  SetSinks({});
}

// Counts the Flush calls that reach it, so the test can see that the logger passes each one on
// exactly once.
class FlushCountingSink : public CapturingSink {
 public:
  void Flush() override { ++flushes; }
  int flushes = 0;
};

// "one" goes to first and beside, "two" to second and beside, and "three" to none of them, since
// SetSinks has cleared both places by then. That makes one, one and two records.
TEST(Logger, DestinationAndOutputsBeside) {
  Outputs saved = CurrentOutputs();
  auto first = std::make_shared<CapturingSink>();
  auto second = std::make_shared<FlushCountingSink>();
  auto beside = std::make_shared<FlushCountingSink>();
  SetOutputs({first, {}});
  AddSink(beside);
  Error("one");
  // A local copy: the new destination takes effect when SetOutputs hands the copy back.
  Outputs outputs = CurrentOutputs();
  outputs.destination = second;  // replacing the destination keeps what is beside it
  SetOutputs(outputs);
  Error("two");
  Flush();
  SetSinks({});  // and SetSinks replaces both
  Error("three");
  // Restored before the checks, because a failed ASSERT leaves the test at once and later tests
  // would run without the saved outputs.
  SetOutputs(saved);

  ASSERT_EQ(first->records.size(), 1u);
  EXPECT_EQ(first->records[0].message, "one");
  ASSERT_EQ(second->records.size(), 1u);
  EXPECT_EQ(second->records[0].message, "two");
  ASSERT_EQ(beside->records.size(), 2u);
  EXPECT_EQ(beside->records[1].message, "two");
  EXPECT_EQ(second->flushes, 1);
  EXPECT_EQ(beside->flushes, 1);
}

TEST(Logger, LevelNames) {
  EXPECT_EQ(LevelName(Level::kPanic), "panic");
  EXPECT_EQ(LevelName(Level::kWarning), "warning");
  EXPECT_EQ(LevelName(Level::kTrace), "trace");
  // Depends on the level of the whole process, which must be error or more verbose when this test
  // runs.
  EXPECT_TRUE(Enabled(Level::kError));
}

}  // namespace
}  // namespace logging
