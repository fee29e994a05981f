// The operator's switches: off by default, from the file, and from their variables first.
#include <cstdlib>

#include "app/operability.h"
#include "configuration/applicationConfiguration.h"
#include "configure/configurator.h"
#include "gtest/gtest.h"
#include "logging/logging.h"

namespace app {
namespace {

// Environment variables belong to the whole process, so each name a case may set has to be listed
// here to be cleared between cases. HTTPPort is listed although no setting reads it from the
// environment, because one case sets it to show just that.
const char* const kVariables[] = {"HTTPGatewayEnabled", "DashboardEnabled", "GrpcHealthEnabled", "GracefulStopSeconds",
                                  "HTTPPort"};

// Parses the text if there is one, configures the application settings from it and the
// environment, then derives the operability settings. An empty text means no document at all,
// passed on as a null pointer. A text that does not parse fails the test but still returns
// settings, read without a document.
OperabilitySettings Read(const std::string& hocon) {
  std::optional<configure::HoconDocument> doc;
  if (!hocon.empty()) {
    auto parsed = configure::HoconDocument::Parse(hocon);
    EXPECT_TRUE(parsed.ok()) << parsed.status();
    if (parsed.ok()) doc.emplace(*std::move(parsed));
  }
  configuration::ApplicationConfiguration app;
  configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(app), doc ? &*doc : nullptr, configuration::kApplicationPrefix);
  return OperabilitySettings::From(app);
}

TEST(OperabilitySettings, OffByDefaultFileThenEnvironment) {
  logging::SetSinks({});
  const std::string file =
      "serviceConfiguration.ApplicationConfiguration { HTTPPort = 9300, HTTPGatewayEnabled = true, "
      "DashboardEnabled = true, GrpcHealthEnabled = true, GracefulStopSeconds = 20 }";
  struct Case {
    const char* name;
    std::string hocon;
    std::vector<std::pair<const char*, const char*>> env;
    bool http;
    int32_t port;
    bool health;
    int32_t grace;
    bool dashboard;
  };
  // GracefulStopSeconds shows the precedence: the file's 20 gives way to the variable's 5, but a
  // variable of "soon" is no number, so 20 stands. HTTPPort stays 9300 wherever the file is given.
  const Case cases[] = {
      {"defaults", "", {}, false, 9071, false, 0, false},
      {"file", file, {}, true, 9300, true, 20, true},
      {"variables win", file, {{"HTTPGatewayEnabled", "false"}, {"GrpcHealthEnabled", "false"}, {"GracefulStopSeconds", "5"}},
       false, 9300, false, 5, false},
      {"variables alone", "", {{"HTTPGatewayEnabled", "true"}, {"GracefulStopSeconds", "30"}}, true, 9071, false, 30,
       false},
      {"unusable variable: the file", file, {{"GracefulStopSeconds", "soon"}, {"HTTPGatewayEnabled", "yes please"}},
       true, 9300, true, 20, true},
      {"HTTPPort has no variable", "", {{"HTTPPort", "9400"}}, false, 9071, false, 0, false},
      // The page calls the gateway: without it the page is not served.
      {"dashboard without the gateway", "", {{"DashboardEnabled", "true"}}, false, 9071, false, 0, false},
      {"dashboard with the gateway", "", {{"DashboardEnabled", "true"}, {"HTTPGatewayEnabled", "true"}}, true, 9071,
       false, 0, true},
      {"dashboard variable wins", file, {{"DashboardEnabled", "false"}}, true, 9300, true, 20, false},
  };
  for (const Case& c : cases) {
    // Without this, GrpcHealthEnabled=false from "variables win" would still be set in the
    // unusable-variable case, which expects the file's true.
    for (const char* v : kVariables) ::unsetenv(v);
    for (const auto& [k, v] : c.env) ::setenv(k, v, 1);
    OperabilitySettings s = Read(c.hocon);
    EXPECT_EQ(s.http, c.http) << c.name;
    EXPECT_EQ(s.httpPort, c.port) << c.name;
    EXPECT_EQ(s.grpcHealth, c.health) << c.name;
    EXPECT_EQ(s.gracefulStopSeconds, c.grace) << c.name;
    EXPECT_EQ(s.dashboard, c.dashboard) << c.name;
    // The dashboard needs no term of its own, as it is on only together with the gateway. A port
    // alone turns nothing on.
    EXPECT_EQ(s.AnyOn(), c.http || c.health || c.grace > 0) << c.name;
  }
  for (const char* v : kVariables) ::unsetenv(v);
}

TEST(OperabilitySettings, AnswerSharingOffByDefaultFileThenEnvironment) {
  logging::SetSinks({});
  const char* const variables[] = {"ShareIdenticalCalls", "AnswerCacheSeconds", "LiveAnswerCacheSeconds",
                                   "AnswerCacheMegabytes"};
  for (const char* v : variables) ::unsetenv(v);
  answers::Settings defaults = Read("").answers;
  EXPECT_FALSE(defaults.shareIdenticalCalls);
  EXPECT_EQ(defaults.answerCacheSeconds, 0);
  EXPECT_EQ(defaults.liveAnswerCacheSeconds, 0);
  EXPECT_EQ(defaults.answerCacheMegabytes, 64);
  // The cache size of 64 is not zero by default, yet it does not count as a switch.
  EXPECT_FALSE(Read("").AnyOn());

  const std::string file =
      "serviceConfiguration.ApplicationConfiguration { ShareIdenticalCalls = true, AnswerCacheSeconds = 10, "
      "LiveAnswerCacheSeconds = 2, AnswerCacheMegabytes = 8 }";
  answers::Settings fromFile = Read(file).answers;
  EXPECT_TRUE(fromFile.shareIdenticalCalls);
  EXPECT_EQ(fromFile.answerCacheSeconds, 10);
  EXPECT_EQ(fromFile.liveAnswerCacheSeconds, 2);
  EXPECT_EQ(fromFile.answerCacheMegabytes, 8);
  EXPECT_TRUE(Read(file).AnyOn());

  ::setenv("ShareIdenticalCalls", "false", 1);
  ::setenv("AnswerCacheSeconds", "30", 1);
  // Only two of the four variables are set, so the live lifetime of 2 still comes from the file.
  answers::Settings fromVariables = Read(file).answers;
  EXPECT_FALSE(fromVariables.shareIdenticalCalls);
  EXPECT_EQ(fromVariables.answerCacheSeconds, 30);
  EXPECT_EQ(fromVariables.liveAnswerCacheSeconds, 2);
  ::setenv("AnswerCacheSeconds", "0", 1);
  // Sharing is still switched off by its variable here, so the file's 2 and 8 are all that is
  // left.
  EXPECT_FALSE(Read(file).AnyOn());  // a live lifetime alone caches nothing
  for (const char* v : variables) ::unsetenv(v);
}

}  // namespace
}  // namespace app
