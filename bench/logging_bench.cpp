// Throughput of the log file: records per second written through the process-wide logger,
// the way request handlers write them (three fields each, caller reporting on).
//
// Run: build-dir/bench/logging_bench [--benchmark_filter=...]. The log goes to a fresh folder
// under $TMPDIR (or /tmp), removed afterwards.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "logging/configure.h"
#include "logging/logging.h"
#include "logging/plainFormatter.h"

namespace {

const std::vector<std::string> kDomains = {"wifi.city.example", "lobby.hotel.example"};

void LogOneRequest(int64_t n) {
  logging::Info("Sent request to dao with params: ",
                {{"ssid", "guest"}, {"domains", kDomains}, {"limit", n}});
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base != nullptr ? base : "/tmp") + "/zarvel-bench-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  return tmpl;
}

// Shared by the benchmark threads; set up and torn down by thread 0 outside the timed loop.
struct FileLogFixture {
  std::string dir;
  logging::Outputs saved;
};
FileLogFixture fixture;

void BM_LogFileRecords(benchmark::State& state) {
  if (state.thread_index() == 0) {
    fixture.dir = MakeTempDir();
    fixture.saved = logging::CurrentOutputs();
    logging::Configuration conf;
    conf.LogLevel = "info";
    conf.FileLog = fixture.dir + "/zarvel.log";
    conf.MaxSize = 5;  // the service's default: rotation is part of the cost
    conf.MaxBackups = 2;
    conf.Facility = "marno-zarvel";
    if (!logging::ConfigureLogging({logging::kFileOutput}, conf).ok()) {
      state.SkipWithError("cannot configure the log file");
    }
  }
  int64_t n = 0;
  for (auto _ : state) LogOneRequest(++n);
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    logging::SetOutputs(fixture.saved);  // closes the file and finishes the background work
    std::error_code ignored;
    std::filesystem::remove_all(fixture.dir, ignored);
  }
}
BENCHMARK(BM_LogFileRecords)->Threads(1)->Threads(2)->UseRealTime();

// A record below the level: the cost every disabled debug call pays.
void BM_DisabledRecord(benchmark::State& state) {
  logging::SetLevel(logging::Level::kInfo);
  for (auto _ : state) {
    logging::Debug("Sent request to dao with params: ",
                   {{"ssid", "guest"}, {"domains", kDomains}, {"limit", 1}});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisabledRecord);

// Formatting alone, without the file.
void BM_PlainFormat(benchmark::State& state) {
  logging::Record record;
  record.level = logging::Level::kInfo;
  record.time = std::chrono::system_clock::now();
  record.message = "Sent request to dao with params: ";
  record.fields = {{"ssid", "guest"}, {"domains", kDomains}, {"limit", 100}};
  record.caller = logging::Caller{"RetrieveTodayTrafficRpc", "RetrieveTodayTraffic", 120, "", ""};
  logging::PlainFormatter formatter;
  for (auto _ : state) benchmark::DoNotOptimize(formatter.Format(record));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFormat);

}  // namespace

BENCHMARK_MAIN();
