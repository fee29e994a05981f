/*
 * Checks how settings from the environment, a HOCON file and built-in defaults combine into the
 * application and logger configuration. The fixture's Read goes through the same steps for each
 * test: fill the environment overlays, fill the real structs from the file or defaults, then merge
 * the overlays on top. Tests choose the sources by setting variables and passing a file text, and
 * compare the merged structs. Environment and log sinks belong to the whole process, so the
 * fixture resets both around each test.
 */
#include "configuration/applicationConfiguration.h"

#include <cstdlib>
#include <vector>

#include "configure/configurator.h"
#include "gtest/gtest.h"
#include "logging/logging.h"
#include "support/capturingSink.h"

namespace configuration {
namespace {

// The variables cleared around each test. One that is read but not listed here would let the
// developer's own environment change the results.
const char* const kVariables[] = {"GrpcPort", "GelfEnabled", "LogEnvironment", "MySQLUrl", "MySQLDBName",
                                  "MySQLUsername", "MySQLPassword", "ClickHouseUrl", "ClickHouseDBName",
                                  "ClickHouseUsername", "ClickHousePassword", "LogLevel", "FileLog",
                                  "MaxSizeFileLog", "MaxAgeFileLog", "MaxBackupsFileLog", "CompressLogs",
                                  "GelfHostWithPort"};

class Configuration : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVariables) ::unsetenv(v);
    sink_ = std::make_shared<testsupport::CapturingSink>();
    logging::SetSinks({sink_});
  }
  void TearDown() override {
    for (const char* v : kVariables) ::unsetenv(v);
    logging::SetSinks({});
  }

  // Start-up's reading of the configuration, without logging or pools.
  void Read(const std::string& hocon, ApplicationConfiguration& app, LoggerConfiguration& log) {
    // The overlays get no document and no prefix, so a file value cannot reach them. They stay
    // separate from the real structs until the merge, which is what lets the environment win.
    EnvironmentApplicationConfiguration envApp;
    EnvironmentLoggerConfiguration envLog;
    configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(envApp), nullptr, "");
    configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(envLog), nullptr, "");
    // Declared out here because the passes below use a plain pointer into it; the document has to
    // outlive them.
    std::optional<configure::HoconDocument> doc;
    if (!hocon.empty()) {
      // A failed ASSERT returns from Read only. The calling test goes on with structs that were
      // never filled, so further failures after this one are a consequence of it.
      auto parsed = configure::HoconDocument::Parse(hocon);
      ASSERT_TRUE(parsed.ok()) << parsed.status();
      doc.emplace(*std::move(parsed));
    }
    const configure::HoconDocument* file = doc ? &*doc : nullptr;
    configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(app), file, kApplicationPrefix);
    configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(log), file, kLoggerPrefix);
    // The merge has to come last: run before the file pass, its overrides would be replaced by the
    // file's values.
    mergeAppConfig(app, envApp);
    mergeLoggerConfig(log, envLog);
  }

  // Shared with the logging module, so a test can read what was logged during Read.
  std::shared_ptr<testsupport::CapturingSink> sink_;
};

TEST_F(Configuration, DefaultsWithNoFileAndNoEnvironment) {
  ApplicationConfiguration app;
  LoggerConfiguration log;
  Read("", app, log);
  EXPECT_EQ(app.GrpcPort, 9070);
  EXPECT_EQ(app.HTTPPort, 9071);
  EXPECT_FALSE(app.GelfEnabled);
  EXPECT_EQ(app.Environment, "production");
  EXPECT_EQ(app.MySQLConfig.ConnectionString, "tcp(127.0.0.1:3306)");
  EXPECT_EQ(app.MySQLConfig.DBName, "radius");
  EXPECT_EQ(app.MySQLConfig.Login, "javauser");
  EXPECT_EQ(app.MySQLConfig.Password, "");
  EXPECT_EQ(app.ClickHouseConfig.ConnectionString, "tcp://127.0.0.1:9003");
  EXPECT_EQ(app.ClickHouseConfig.DBName, "radius");
  EXPECT_EQ(app.ClickHouseConfig.Login, "javauser");
  EXPECT_EQ(app.ClickHouseConfig.Password, "");
  EXPECT_EQ(log.LogLevel, "info");
  EXPECT_EQ(log.FileLog, "/var/log/marno-zarvel/zarvel.log");
  EXPECT_EQ(log.MaxSize, 5);
  EXPECT_EQ(log.MaxAge, 30);
  EXPECT_EQ(log.MaxBackups, 10);
  EXPECT_TRUE(log.Compress);
  EXPECT_EQ(log.GelfHostWithPort, "127.0.0.1:12201");
}

// GelfEnabled and Compress are the opposite of their defaults here. SwitchesIgnoreTheFile depends
// on that: with equal values it could not tell the file from the default.
constexpr char kFile[] = R"hocon(
serviceConfiguration.ApplicationConfiguration {
  GrpcPort = 9200
  GelfEnabled = true
  Environment = k8s
  mysqlConfiguration { ConnectionString = "tcp(db:3307)", Password = "file-secret" }
  clickhouseConfiguration { ConnectionString = "tcp://ch:9000?read_timeout=5", DBName = stats }
}
logs.LoggerConfiguration { LogLevel = debug, MaxSize = 7, Compress = false, FileLog = "/tmp/x.log" }
)hocon";

// An override takes effect only if it is usable. An empty variable counts as unset, and "9abc" is
// dropped whole and not read as 9, so the port stays at the file's 9200.
TEST_F(Configuration, EnvironmentBeatsFileBeatsDefault) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> env;
    int32_t port;
    std::string environment;
    std::string chDb;
    std::string myPassword;
    int32_t maxSize;
  };
  const Case cases[] = {
      {{}, 9200, "k8s", "stats", "file-secret", 7},
      {{{"GrpcPort", "9100"}, {"LogEnvironment", "dev"}}, 9100, "dev", "stats", "file-secret", 7},
      {{{"ClickHouseDBName", "radius2"}, {"MySQLPassword", "env&@:/?"}, {"MaxSizeFileLog", "1"}},
       9200, "k8s", "radius2", "env&@:/?", 1},
      {{{"GrpcPort", ""}, {"LogEnvironment", ""}}, 9200, "k8s", "stats", "file-secret", 7},  // empty = unset
      {{{"GrpcPort", "9abc"}}, 9200, "k8s", "stats", "file-secret", 7},  // unusable: no override
  };
  for (const Case& c : cases) {
    // Variables outlive a loop round. Without this, the GrpcPort of 9100 from the second case
    // would still be set in the third, which expects 9200.
    for (const char* v : kVariables) ::unsetenv(v);
    for (const auto& [k, v] : c.env) ::setenv(k, v, 1);
    ApplicationConfiguration app;
    LoggerConfiguration log;
    Read(kFile, app, log);
    EXPECT_EQ(app.GrpcPort, c.port);
    EXPECT_EQ(app.Environment, c.environment);
    EXPECT_EQ(app.ClickHouseConfig.DBName, c.chDb);
    EXPECT_EQ(app.ClickHouseConfig.ConnectionString, "tcp://ch:9000?read_timeout=5");
    EXPECT_EQ(app.MySQLConfig.ConnectionString, "tcp(db:3307)");
    EXPECT_EQ(app.MySQLConfig.Password, c.myPassword);
    EXPECT_EQ(log.MaxSize, c.maxSize);
    EXPECT_EQ(log.LogLevel, "debug");
    EXPECT_EQ(log.FileLog, "/tmp/x.log");
  }
}

// The two switches come only from their variables or the overlay defaults.
TEST_F(Configuration, SwitchesIgnoreTheFile) {
  ApplicationConfiguration app;
  LoggerConfiguration log;
  Read(kFile, app, log);
  EXPECT_FALSE(app.GelfEnabled);  // file says true
  EXPECT_TRUE(log.Compress);      // file says false

  ::setenv("GelfEnabled", "true", 1);
  ::setenv("CompressLogs", "false", 1);
  // Fresh structs, so nothing carries over from the first Read. With no file, both switches now
  // differ from their defaults, which only the variables can have caused.
  ApplicationConfiguration app2;
  LoggerConfiguration log2;
  Read("", app2, log2);
  EXPECT_TRUE(app2.GelfEnabled);
  EXPECT_FALSE(log2.Compress);
}

TEST_F(Configuration, MaskedDescriptionShowsNoPassword) {
  ::setenv("MySQLPassword", "my-secret-1", 1);
  ::setenv("ClickHousePassword", "ch-secret-2", 1);
  ApplicationConfiguration app;
  LoggerConfiguration log;
  Read("", app, log);
  std::string text = DescribeMasked(app);
  EXPECT_EQ(text.find("my-secret-1"), std::string::npos) << text;
  EXPECT_EQ(text.find("ch-secret-2"), std::string::npos) << text;
  // The full text pins the field order and the mask. Both passwords have eleven characters and the
  // mask six, so it does not give their length away.
  EXPECT_EQ(text,
            "{9070 9071 false production {tcp(127.0.0.1:3306) radius javauser ******} "
            "{tcp://127.0.0.1:9003 radius javauser ******}}");
  // Warnings logged while the configuration was read are searched too; if there were none, the
  // loop has nothing to check.
  for (const std::string& w : sink_->Messages(logging::Level::kWarning)) {
    EXPECT_EQ(w.find("my-secret-1"), std::string::npos) << w;
  }
}

}  // namespace
}  // namespace configuration
