// The daemon's resident memory and open files, read from /proc/<pid>, once or sampled on a
// thread of their own while the load runs.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace load {

struct ProcessSample {
  int64_t rssKb = 0;
  int openFiles = 0;
};

// Nothing when the process is gone or not readable.
std::optional<ProcessSample> ReadProcess(pid_t pid);

std::string Describe(const ProcessSample& s);

class ProcessSampler {
 public:
  ProcessSampler(pid_t pid, std::chrono::milliseconds every);
  ~ProcessSampler();  // stops sampling

  void Stop();
  // Lowest, middle and highest of the samples taken so far, RSS and open files each on their own.
  struct Spread {
    size_t samples = 0;
    ProcessSample low, median, high;
  };
  Spread Summary() const;

 private:
  void Loop(pid_t pid, std::chrono::milliseconds every);

  mutable std::mutex mutex_;
  std::vector<ProcessSample> samples_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace load
