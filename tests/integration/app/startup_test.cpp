// The real daemon started from its command line, configuration file and environment, against
// the real local databases.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"
#include "statistic.grpc.pb.h"
#include "support/daemonProcess.h"
#include "support/testEnv.h"

namespace {

using testsupport::DaemonProcess;

std::string ChUrl() { return "tcp://127.0.0.1:" + std::to_string(testsupport::ClickHousePort()); }
std::string MyUrl() { return "tcp(127.0.0.1:" + std::to_string(testsupport::MySqlPort()) + ")"; }

// Environment for a daemon that reaches both local databases and logs to standard output.
std::map<std::string, std::string> BaseEnv() {
  // Tests copy this map and then set or erase keys, so a case states just what differs from a
  // working start.
  return {{"ClickHouseUrl", ChUrl()}, {"MySQLUrl", MyUrl()}, {"LogEnvironment", "k8s"}};
}

// An open port alone does not show that the service answers, so this makes a real GetVersion call
// and also requires a non-empty version. The 10 second deadline turns a hung daemon into a failed
// test instead of a blocked one.
bool Serves(int port) {
  auto stub = Statistics::NewStub(grpc::CreateChannel("127.0.0.1:" + std::to_string(port),
                                                      grpc::InsecureChannelCredentials()));
  grpc::ClientContext ctx;
  ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
  VersionResponse response;
  return stub->GetVersion(&ctx, google::protobuf::Empty(), &response).ok() && !response.version().empty();
}

// Owns a fresh directory and removes it with its contents on destruction. Tests declare it before
// their daemons, so the daemons are destroyed first.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/zarvel-start-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string file = path + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path reaches a daemon.
    std::ofstream(file) << text;
    return file;
  }
  std::string path;
};

// File and environment each name their own port, so the port that answers tells which setting won.
TEST(Startup, EnvironmentPortBeatsTheFile) {
  TempDir dir;
  int filePort = testsupport::FreeLoopbackPort();
  int envPort = testsupport::FreeLoopbackPort();
  std::string config = dir.Write("config.hocon", "serviceConfiguration.ApplicationConfiguration.GrpcPort = " +
                                                     std::to_string(filePort) + "\n");
  auto env = BaseEnv();
  env["GrpcPort"] = std::to_string(envPort);
  DaemonProcess daemon(env, {"-config", config});
  ASSERT_TRUE(daemon.WaitForPort(envPort)) << daemon.Stderr() << daemon.Stdout();
  EXPECT_TRUE(Serves(envPort));

  // Without the variable, the file's port is used (written as -config=PATH this time).
  env.erase("GrpcPort");
  DaemonProcess fromFile(env, {"-config=" + config});
  ASSERT_TRUE(fromFile.WaitForPort(filePort)) << fromFile.Stderr() << fromFile.Stdout();
  EXPECT_TRUE(Serves(filePort));
}

TEST(Startup, UnusableConfigPathStartsWithDefaults) {
  TempDir dir;
  std::string writeOnly = dir.Write("w.hocon", "serviceConfiguration.ApplicationConfiguration.GrpcPort = 1\n");
  ::chmod(writeOnly.c_str(), 0200);
  // A directory, a path that does not exist and a file whose mode 0200 grants no read permission.
  // The port comes from the environment, so the daemon can be reached without the file.
  for (const std::string& path : {dir.path, dir.path + "/missing.hocon", writeOnly}) {
    int port = testsupport::FreeLoopbackPort();
    auto env = BaseEnv();
    env["GrpcPort"] = std::to_string(port);
    DaemonProcess daemon(env, {"--config", path});
    ASSERT_TRUE(daemon.WaitForPort(port)) << path << "\n" << daemon.Stderr() << daemon.Stdout();
    EXPECT_TRUE(Serves(port)) << path;
  }
}

TEST(Startup, FailuresEndWithStatusTwoAndTheReason) {
  TempDir dir;
  std::string broken = dir.Write("broken.hocon", "serviceConfiguration { GrpcPort = \n");
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string reason;  // expected on standard error
  };
  // Assignment through env[k] replaces a base entry such as ClickHouseUrl; a map insert would
  // leave the working value in place.
  auto withEnv = [](std::map<std::string, std::string> extra) {
    auto env = BaseEnv();
    for (auto& [k, v] : extra) env[k] = v;
    return env;
  };
  // An empty reason is found in any text, so the first case checks just the status and that
  // something was written. "assword" matches the word with either a capital or a small first
  // letter.
  const Case cases[] = {
      {"unparsable file", withEnv({}), {"-config", broken}, ""},
      {"invalid log level", withEnv({{"LogLevel", "verbose"}}), {}, "verbose"},
      {"unreachable ClickHouse", withEnv({{"ClickHouseUrl", "tcp://127.0.0.1:1"}}), {}, "127.0.0.1:1"},
      {"wrong ClickHouse password", withEnv({{"ClickHousePassword", "wrong"}}), {}, "assword"},
      {"unreachable MySQL", withEnv({{"MySQLUrl", "tcp(127.0.0.1:1)"}}), {}, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    auto env = c.env;
    // A free port for each case keeps a port conflict from being the reason for the exit.
    env["GrpcPort"] = std::to_string(testsupport::FreeLoopbackPort());
    DaemonProcess daemon(env, c.args);
    std::optional<int> code = daemon.WaitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(code.has_value()) << c.name << " did not end";
    EXPECT_EQ(*code, 2) << c.name << "\n" << daemon.Stderr();
    std::string err = daemon.Stderr();
    // The search below starts at size() - 2 to step over the closing newline: for "a\nb\n" it
    // starts at index 2, finds the newline at 1 and leaves "b\n". With a single line it finds
    // nothing, and npos + 1 wraps to 0, which keeps the whole text.
    ASSERT_FALSE(err.empty()) << c.name;
    // The last line of standard error is the reason start-up stopped.
    std::string last = err.substr(err.find_last_of('\n', err.size() - 2) + 1);
    EXPECT_NE(last.find(c.reason), std::string::npos) << c.name << ": " << last;
    EXPECT_EQ(daemon.Stdout().find("Starting Marno Zarvel Service"), std::string::npos) << c.name;
  }
}

// Credentials reach both databases as separate settings: a password full of URL delimiters
// works, and the configuration record shows neither password.
TEST(Startup, PasswordWithDelimitersWorksAndIsNeverLogged) {
  // Both databases need an account zarvel_pw with exactly this password, or the daemon does not
  // start and the wait below fails.
  const std::string password = "p&s@w:o/r?d";
  int port = testsupport::FreeLoopbackPort();
  auto env = BaseEnv();
  env["GrpcPort"] = std::to_string(port);
  env["LogLevel"] = "debug";
  env["ClickHouseUsername"] = "zarvel_pw";
  env["ClickHousePassword"] = password;
  env["MySQLUsername"] = "zarvel_pw";
  env["MySQLPassword"] = password;
  DaemonProcess daemon(env);
  ASSERT_TRUE(daemon.WaitForPort(port)) << daemon.Stderr() << daemon.Stdout();
  EXPECT_TRUE(Serves(port));
  std::string out = daemon.Stdout();
  // Proves that the configuration record was really written; without it, the check that the
  // password is absent could pass on a log that never had the record.
  EXPECT_NE(out.find("Application configuration: "), std::string::npos) << out;
  EXPECT_NE(out.find("Starting Marno Zarvel Service. Version "), std::string::npos) << out;
  EXPECT_EQ(out.find(password), std::string::npos) << out;
  EXPECT_EQ(daemon.Stderr().find(password), std::string::npos);
}

TEST(Startup, HelpNamesTheConfigOption) {
  // The environment is empty, so help has to work without any database settings.
  DaemonProcess daemon({}, {"-h"});
  std::optional<int> code = daemon.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_NE(daemon.Stderr().find("configuration file path"), std::string::npos) << daemon.Stderr();
}

}  // namespace
