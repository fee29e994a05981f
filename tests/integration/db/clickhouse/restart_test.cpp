// A private ClickHouse server, stopped and started again under a pool that stays in use.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "integration/db/clickhouse/chTest.h"

namespace db::clickhouse {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, as it would match without end.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The server binary with the development configuration, in a folder of its own.
class PrivateServer {
 public:
  PrivateServer() : dir_(testsupport::UniqueName("/tmp/zarvel_ch_restart")), port_(testsupport::FreeLoopbackPort()) {
    fs::path templates = fs::path(testsupport::SourceDir()) / "scripts" / "dev-databases.d";
    for (const char* sub : {"data", "tmp", "log", "user_files", "format_schemas"}) fs::create_directories(dir_ / sub);
    std::string config = ReadFile(templates / "clickhouse-config.xml");
    Replace(config, "@DIR@", dir_.string());
    Replace(config, "@PORT@", std::to_string(port_));
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // server reads it.
    std::ofstream(dir_ / "config.xml") << config;
    fs::copy_file(templates / "clickhouse-users.xml", dir_ / "users.xml");
  }
  ~PrivateServer() {
    // The server must be gone before its folder is removed, or it could still write there.
    Stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Folder and port stay the same across restarts, so a pool opened earlier still points at the
  // right address. If the child cannot start the server it leaves through _exit, which skips the
  // exit handlers and buffered output copied from the test process.
  void Start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      std::string config = "--config-file=" + (dir_ / "config.xml").string();
      ::execl("/usr/sbin/clickhouse-server", "clickhouse-server", config.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  void Stop() {
    // Makes a second call harmless, and keeps kill from getting -1, which would signal every
    // process it may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Waiting reaps the child, so the old process has ended before Start() can run again.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  int port() const { return port_; }

 private:
  fs::path dir_;
  int port_;
  pid_t pid_ = -1;
};

// Waits for the server to answer a ping on a pool of its own.
bool WaitUntilAnswering(const Settings& settings) {
  auto probe = Pool::Open(settings);
  // Up to 240 pauses of 250 ms, about a minute plus the pings themselves. A pool that fails to
  // open ends the wait at once.
  for (int i = 0; i < 240 && probe.ok(); ++i) {
    if ((*probe)->Ping().ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return false;
}

TEST(Restart, PoolRecoversWithoutBeingReopened) {
  PrivateServer server;
  Settings settings = chtest::At(chtest::Address(server.port()));
  server.Start();
  ASSERT_TRUE(WaitUntilAnswering(settings)) << "private ClickHouse did not start";

  auto pool = chtest::MustOpen(settings);
  std::vector<std::thread> warm;  // leave two idle connections behind
  // The sleeps overlap, so neither query can borrow the other's connection and the pool has to
  // open two.
  for (int i = 0; i < 2; ++i) warm.emplace_back([&] { (void)pool->Query("SELECT sleep(0.2)"); });
  for (std::thread& t : warm) t.join();
  ASSERT_EQ(pool->IdleCount(), 2u);

  server.Stop();
  // The idle connections are dead and the port refuses new ones, so the caller must get
  // Unavailable.
  absl::StatusOr<Result> down = pool->Query("SELECT 1");
  EXPECT_TRUE(absl::IsUnavailable(down.status())) << down.status();

  server.Start();
  ASSERT_TRUE(WaitUntilAnswering(settings));
  for (int i = 0; i < 3; ++i) {
    absl::StatusOr<std::optional<Row>> row = pool->QueryRow("SELECT ?", {int64_t{i}});
    ASSERT_TRUE(row.ok()) << i << ": " << row.status();
    EXPECT_EQ((*row)->Int64(0).value(), i);
  }
}

}  // namespace
}  // namespace db::clickhouse
