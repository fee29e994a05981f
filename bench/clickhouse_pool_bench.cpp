// Median latency of small sequential queries through the ClickHouse pool, against the server's
// own benchmark tool sending the same query to the same server in the same run.
//
//   clickhouse_pool_bench [port=9003] [iterations=2000] [query="SELECT 1"]
//
// Prints both medians and their ratio (ours / tool); lower is better, 1.0 means equal.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "db/clickhouse/pool.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The tool's median from its JSON report, in seconds; negative when it could not be run.
double ToolMedian(int port, int iterations, const std::string& query) {
  std::string json = "/tmp/clickhouse_pool_bench_" + std::to_string(::getpid()) + ".json";
  std::string command = "clickhouse-benchmark --port " + std::to_string(port) + " -c 1 -d 0 -i " +
                        std::to_string(iterations) + " --json " + json + " > /dev/null 2>&1";
  FILE* tool = ::popen(command.c_str(), "w");
  if (tool == nullptr) return -1;
  std::fputs((query + "\n").c_str(), tool);
  if (::pclose(tool) != 0) return -1;
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(json.c_str());
  std::smatch m;
  std::string report = text.str();
  if (!std::regex_search(report, m, std::regex("\"50\":\\s*([0-9.eE+-]+)"))) return -1;
  return std::stod(m[1]);
}

}  // namespace

int main(int argc, char** argv) {
  int port = argc > 1 ? std::atoi(argv[1]) : 9003;
  int iterations = argc > 2 ? std::atoi(argv[2]) : 2000;
  std::string query = argc > 3 ? argv[3] : "SELECT 1";

  db::clickhouse::Settings settings;
  settings.connection_string = "tcp://127.0.0.1:" + std::to_string(port);
  settings.user = "default";
  auto pool = db::clickhouse::Pool::Open(settings);
  if (!pool.ok() || !(*pool)->Ping().ok()) {
    std::cerr << "no ClickHouse on port " << port << "\n";
    return 1;
  }
  std::vector<double> ours;
  ours.reserve(iterations);
  for (int i = 0; i < iterations; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto result = (*pool)->Query(query);
    auto end = std::chrono::steady_clock::now();
    if (!result.ok()) {
      std::cerr << "query failed: " << result.status() << "\n";
      return 1;
    }
    ours.push_back(std::chrono::duration<double>(end - start).count());
  }
  double tool = ToolMedian(port, iterations, query);
  if (tool <= 0) {
    std::cerr << "clickhouse-benchmark did not run\n";
    return 1;
  }
  double median = Median(ours);
  std::printf("query: %s\niterations: %d\npool median: %.1f us\nclickhouse-benchmark median: %.1f us\nratio: %.3f\n",
              query.c_str(), iterations, median * 1e6, tool * 1e6, median / tool);
  return 0;
}
