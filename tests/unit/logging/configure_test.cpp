/*
 * Exercises the configuration of the logger: parsing level words, choosing outputs for an
 * environment name, and installing those outputs from a Configuration. The fixture makes a
 * capturing sink the destination, so a test can tell whether ConfigureLogging replaced it, kept it
 * or added a sink beside it. Outputs, level and caller reporting belong to the whole process,
 * which is why the fixture puts them back after each test. Results are read where they land: in
 * the capturing sink, a temporary file, captured stdout or a UDP receiver.
 */
#include "logging/configure.h"

#include <mutex>

#include "absl/strings/str_split.h"
#include "gtest/gtest.h"
#include "logTestSupport.h"
#include "udpReceiver.h"

namespace logging::probe {
// Sits outside the unnamed namespace so that its qualified name is exactly
// logging::probe::Announce, which the stdout test looks for in the func field.
void Announce() { Info("Running GRPC-server...", {{"port", 9070}}); }
}  // namespace logging::probe

namespace logging {
namespace {

using testing::CapturingSink;
using testing::ReadFile;
using testing::TempDir;
using testing::UdpReceiver;

// Case is ignored and warn is a second spelling of warning, but nothing is trimmed or abbreviated,
// so " info" and "err" are refused. The error has to quote the refused word, which lets a reader
// find the bad setting from the message.
TEST(ParseLevel, Words) {
  const std::pair<const char*, Level> accepted[] = {
      {"panic", Level::kPanic}, {"FATAL", Level::kFatal},     {"Error", Level::kError},
      {"warn", Level::kWarning}, {"WARNING", Level::kWarning}, {"info", Level::kInfo},
      {"DeBuG", Level::kDebug}, {"trace", Level::kTrace},
  };
  for (const auto& [word, level] : accepted) {
    absl::StatusOr<Level> got = ParseLevel(word);
    ASSERT_TRUE(got.ok()) << word << ": " << got.status();
    EXPECT_EQ(*got, level) << word;
  }
  for (const char* word : {"", "verbose", " info", "warnings", "err", "информация"}) {
    absl::StatusOr<Level> got = ParseLevel(word);
    EXPECT_EQ(got.status().code(), absl::StatusCode::kInvalidArgument) << word;
    EXPECT_NE(std::string(got.status().message()).find(std::string("\"") + word + "\""),
              std::string::npos)
        << got.status();
  }
}

// The environment name must match exactly, case and trailing blank included; other names get the
// file alone. The GELF flag matters just for production, where it puts GELF ahead of the file. The
// vectors are compared in order.
TEST(OutputsFor, EnvironmentTable) {
  struct Case {
    const char* environment;
    bool gelf;
    std::vector<int> outputs;
  };
  const Case cases[] = {
      {"production", true, {kGelfOutput, kFileOutput}},
      {"production", false, {kFileOutput}},
      {"Production", true, {kFileOutput}},
      {"k8s", false, {kStdoutOutput}},
      {"k8s", true, {kStdoutOutput}},
      {"K8S", false, {kFileOutput}},
      {"", true, {kFileOutput}},
      {"staging", false, {kFileOutput}},
      {"production ", true, {kFileOutput}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputsFor(c.environment, c.gelf), c.outputs) << c.environment << " " << c.gelf;
  }
}

// Each test starts with a capturing destination and gets the logger back as it found it.
class ConfigureLoggingTest : public ::testing::Test {
 protected:
  // The current outputs are read before the capturing sink goes in. The other way round, TearDown
  // would reinstall that sink for later tests.
  void SetUp() override {
    saved_outputs_ = CurrentOutputs();
    saved_level_ = GetLevel();
    SetOutputs({destination_, {}});
  }
  // Caller reporting is switched off rather than restored, as SetUp keeps no earlier value of it.
  void TearDown() override {
    SetOutputs(saved_outputs_);
    SetLevel(saved_level_);
    SetReportCaller(false);
  }

  // Leaves the GELF address unset, so a test that wants GELF has to fill in GelfHostWithPort
  // itself.
  Configuration FileConf(const std::string& path, std::string level = "info") {
    Configuration conf;
    conf.LogLevel = std::move(level);
    conf.FileLog = path;
    conf.Facility = "marno-zarvel";
    return conf;
  }

  // Shared with the logger, so its records stay readable after ConfigureLogging has put another
  // destination in its place.
  std::shared_ptr<CapturingSink> destination_ = std::make_shared<CapturingSink>();

 private:
  Outputs saved_outputs_;
  Level saved_level_ = Level::kInfo;
};

// Returns the line it logs from.
int LogFromANamedFunction() {
  // The Debug call must stay on the line right after this one, or the returned number no longer
  // matches the logged one.
  int line = __LINE__ + 1;
  Debug("Sent request to dao with params: ", {{"ssid", "guest"}});
  return line;
}

// The logs folder does not exist in the fresh TempDir, so the file output has to create it. At
// level DEBUG the Debug record passes and the Trace record does not, which leaves one line in the
// file.
TEST_F(ConfigureLoggingTest, FileReplacesTheDestination) {
  TempDir dir;
  ASSERT_TRUE(ConfigureLogging({kFileOutput}, FileConf(dir / "logs/zarvel.log", "DEBUG")).ok());
  int line = LogFromANamedFunction();
  Trace("below the level");
  // Has to come before the file is read, so that the record has been written out.
  Flush();
  EXPECT_TRUE(destination_->records.empty());
  std::string text = ReadFile(dir / "logs/zarvel.log");
  // The message keeps its trailing blank and the field follows after ". ", which gives "params: .
  // ssid: guest". What stands before the level is not compared.
  EXPECT_TRUE(text.ends_with(" DEBUG configure_test LogFromANamedFunction:" +
                             std::to_string(line) +
                             " Sent request to dao with params: . ssid: guest\n"))
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// A bad level word must be refused before any output changes. Stdout was asked for here, yet the
// Error still reaches the capturing sink and the level stays at warning.
TEST_F(ConfigureLoggingTest, UnknownLevelChangesNothing) {
  SetLevel(Level::kWarning);
  absl::Status status = ConfigureLogging({kStdoutOutput}, FileConf("/nonexistent", "loud"));
  EXPECT_EQ(status.code(), absl::StatusCode::kInvalidArgument);
  EXPECT_NE(std::string(status.message()).find("\"loud\""), std::string::npos) << status;
  EXPECT_EQ(GetLevel(), Level::kWarning);
  Error("still here");
  EXPECT_EQ(destination_->records.size(), 1u);
}

// File and stdout are both requested, and stdout ends up as the destination. The call succeeds
// although the folder of the log file does not exist.
TEST_F(ConfigureLoggingTest, StdoutIsTheTextLayoutWithCaller) {
  ::testing::internal::CaptureStdout();
  // The status is checked after the capture has ended, because a failed ASSERT leaves the test at
  // once and stdout would stay captured.
  absl::Status status = ConfigureLogging({kFileOutput, kStdoutOutput}, FileConf("/nonexistent/x"));
  probe::Announce();
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(status.ok()) << status;
  EXPECT_TRUE(destination_->records.empty());
  EXPECT_TRUE(out.starts_with("time=\"")) << out;
  // Just the first slash of the path is compared, since the rest depends on where the sources lie.
  EXPECT_NE(out.find(" level=info msg=\"Running GRPC-server...\" "
                     "func=\"logging::probe::Announce\" file=\"/"),
            std::string::npos)
      << out;
  EXPECT_TRUE(out.ends_with(" port=9070\n")) << out;
}

// One Error has to arrive twice, as JSON at the receiver and as a line in the file, while the old
// destination gets nothing. The err field is a status, and both layouts show its message without
// the code.
TEST_F(ConfigureLoggingTest, GelfGoesBesideTheFile) {
  TempDir dir;
  UdpReceiver receiver;
  Configuration conf = FileConf(dir / "zarvel.log");
  conf.GelfHostWithPort = receiver.address();
  ASSERT_TRUE(ConfigureLogging(OutputsFor("production", true), conf).ok());
  Error("Problems with dao", {{"err", absl::UnknownError("timeout")}});
  std::optional<std::string> gelf = receiver.ReceiveMessage();
  ASSERT_TRUE(gelf.has_value());
  EXPECT_NE(gelf->find("\"short_message\":\"Problems with dao\""), std::string::npos) << *gelf;
  EXPECT_NE(gelf->find("\"_function\":\""), std::string::npos) << *gelf;
  EXPECT_NE(gelf->find("\"_facility\":\"marno-zarvel\""), std::string::npos) << *gelf;
  EXPECT_NE(gelf->find("\"_err\":\"timeout\""), std::string::npos) << *gelf;
  EXPECT_TRUE(ReadFile(dir / "zarvel.log").ends_with(" Problems with dao. err: timeout\n"));
  EXPECT_TRUE(destination_->records.empty());
}

// GELF is requested but its address is empty: no sink is added and the file still becomes the
// destination.
TEST_F(ConfigureLoggingTest, EmptyGelfAddressAddsNothing) {
  TempDir dir;
  ASSERT_TRUE(ConfigureLogging(OutputsFor("production", true), FileConf(dir / "zarvel.log")).ok());
  EXPECT_TRUE(CurrentOutputs().beside.empty());
  ASSERT_NE(CurrentOutputs().destination, nullptr);
}

// Codes that name no output leave the destination alone, but the level from the same configuration
// still takes effect.
TEST_F(ConfigureLoggingTest, UnknownCodesAreIgnored) {
  ASSERT_TRUE(ConfigureLogging({0, 7, -1}, FileConf("/nonexistent/x", "error")).ok());
  EXPECT_EQ(CurrentOutputs().destination, destination_);
  EXPECT_EQ(GetLevel(), Level::kError);
}

// A GELF output that cannot be created does not fail the call. A sink that prints a fixed line per
// record takes its place before the failure is logged, hence two lines: one for the failure, one
// for "after". Both records also reach the old destination, as no other was requested.
TEST_F(ConfigureLoggingTest, GelfThatCannotBeCreated) {
  Configuration conf = FileConf("/nonexistent/x");
  // The .invalid top-level domain is reserved and does not resolve, so the failure does not depend
  // on the network.
  conf.GelfHostWithPort = "no-such-host.invalid:12201";
  ::testing::internal::CaptureStdout();
  absl::Status status = ConfigureLogging({kGelfOutput}, conf);
  Info("after");
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(status.ok()) << status;
  EXPECT_EQ(out, "Can't connect to Graylog\nCan't connect to Graylog\n");
  ASSERT_EQ(destination_->records.size(), 2u);
  const Record& failure = destination_->records[0];
  EXPECT_EQ(failure.level, Level::kError);
  EXPECT_EQ(failure.message, "Can't create Gelf logger");
  ASSERT_EQ(failure.fields.size(), 1u);
  EXPECT_EQ(failure.fields[0].name, "error");
  EXPECT_NE(failure.fields[0].value.ToText().find("no-such-host.invalid"), std::string::npos);
  EXPECT_EQ(destination_->records[1].message, "after");
}

}  // namespace
}  // namespace logging
