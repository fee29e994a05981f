// Entry point of marno-zarvel: reads -config, starts the service and serves until serving
// ends. Start-up failures end the process with status 2 and the reason on standard error;
// the end of serving is logged and ends the process with status 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "absl/strings/str_cat.h"
#include "absl/synchronization/mutex.h"
#include "buildVersion.h"
#include "app/app.h"
#include "logging/logging.h"
#include "memory/allocator.h"
#include "memory/releaser.h"

namespace {

constexpr char kDefaultConfigPath[] = "/etc/marno-zarvel/config.hocon";
// How often freed memory goes back to the system: often enough that the daemon shrinks soon
// after a burst of large calls, seldom enough that the walk over the arenas costs nothing.
constexpr std::chrono::seconds kMemoryReleasePeriod(10);

void PrintUsage(const char* program) {
  std::fprintf(stderr, "Usage of %s:\n  -config string\n    \tconfiguration file path (default \"%s\")\n",
               program, kDefaultConfigPath);
}

// -config PATH, -config=PATH, --config PATH or --config=PATH; other arguments are ignored.
// Returns nullopt after printing help or a usage error; `exitCode` says how to end.
std::optional<std::string> ConfigPath(int argc, char** argv, int& exitCode) {
  std::string path = kDefaultConfigPath;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "-help" || arg == "--help" || arg == "--h") {
      PrintUsage(argv[0]);
      exitCode = 0;
      return std::nullopt;
    }
    for (std::string_view flag : {std::string_view("-config"), std::string_view("--config")}) {
      if (arg == flag) {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "flag needs an argument: -config\n");
          PrintUsage(argv[0]);
          exitCode = 2;
          return std::nullopt;
        }
        path = argv[++i];
      } else if (arg.substr(0, flag.size() + 1) == std::string(flag) + "=") {
        path = std::string(arg.substr(flag.size() + 1));
      }
    }
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  memory::KeepAllocatorThresholds();
  // Debian's Abseil checks each lock of every absl::Mutex, gRPC's included, against a graph of
  // the lock order seen so far: a debugging aid that costs CPU on every call.
  absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
  // Without TZ, glibc looks at /etc/localtime again (a stat) on every mktime, and a registration
  // lookup converts a million create_date values: a third of its time went to those checks.
  // Naming the same file keeps the same zone and lets glibc read it once.
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
  int exitCode = 0;
  std::optional<std::string> configPath = ConfigPath(argc, argv, exitCode);
  if (!configPath) return exitCode;

  app::Application app;
  absl::StatusOr<configuration::ApplicationConfiguration> conf = app.InitApp(*configPath, zarvel::kBuildVersion);
  if (!conf.ok()) {
    logging::Flush();
    std::fprintf(stderr, "%s\n", std::string(conf.status().message()).c_str());
    return 2;
  }
  logging::Error(absl::StrCat("Starting Marno Zarvel Service. Version ", zarvel::kBuildVersion));
  memory::Releaser releaser(kMemoryReleasePeriod, memory::ReleaseFreeMemory);
  absl::Status served = app.Run();
  logging::Error(std::string(served.message()));
  logging::Flush();
  return 0;
}
