/*
 * Reads one sample from the status file and the fd directory of a process, and repeats that on a
 * background thread for the sampler. The thread appends to a list under a mutex, and Summary
 * copies the list under the same mutex, so it can be called while sampling goes on. Stop sets a
 * flag that the loop polls, then joins the thread.
 */
#include "procfs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace load {

std::optional<ProcessSample> ReadProcess(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream status(dir + "/status");
  if (!status) return std::nullopt;
  ProcessSample s;
  std::string line;
  while (std::getline(status, line)) {
    // A process without this line, such as a zombie, keeps an RSS of 0.
    if (line.rfind("VmRSS:", 0) == 0) {
      std::istringstream(line.substr(6)) >> s.rssKb;
      break;
    }
  }
  // The error code replaces exceptions, so a process that exits during the walk gives no sample
  // instead of ending the sampling thread.
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir + "/fd", error), end; !error && it != end; it.increment(error)) {
    ++s.openFiles;
  }
  if (error) return std::nullopt;
  return s;
}

std::string Describe(const ProcessSample& s) {
  char text[64];
  std::snprintf(text, sizeof text, "rss %.1f MB, open files %d", static_cast<double>(s.rssKb) / 1024.0, s.openFiles);
  return text;
}

// The thread starts in the initialiser, which relies on `thread_` being declared last: the mutex,
// list and flag exist before Loop uses them.
ProcessSampler::ProcessSampler(pid_t pid, std::chrono::milliseconds every)
    : thread_([this, pid, every] { Loop(pid, every); }) {}

ProcessSampler::~ProcessSampler() { Stop(); }

void ProcessSampler::Stop() {
  stop_ = true;
  // Joinable only the first time, so the destructor may follow an explicit Stop.
  if (thread_.joinable()) thread_.join();
}

void ProcessSampler::Loop(pid_t pid, std::chrono::milliseconds every) {
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    if (std::optional<ProcessSample> s = ReadProcess(pid)) {
      std::lock_guard lock(mutex_);
      samples_.push_back(*s);
    }
    // Advancing from the planned time, not from now, keeps reading time from adding up as drift.
    next += every;
    // Short naps, so that Stop does not wait a whole period.
    while (!stop_ && std::chrono::steady_clock::now() < next) {
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          next - std::chrono::steady_clock::now(), std::chrono::milliseconds(50)));
    }
  }
}

ProcessSampler::Spread ProcessSampler::Summary() const {
  std::vector<ProcessSample> samples;
  {
    std::lock_guard lock(mutex_);
    samples = samples_;
  }
  Spread out;
  out.samples = samples.size();
  if (samples.empty()) return out;
  std::vector<int64_t> rss;
  std::vector<int> files;
  for (const ProcessSample& s : samples) {
    rss.push_back(s.rssKb);
    files.push_back(s.openFiles);
  }
  std::sort(rss.begin(), rss.end());
  std::sort(files.begin(), files.end());
  out.low = {rss.front(), files.front()};
  // For an even count this takes the upper middle: of 4 samples, the third.
  out.median = {rss[rss.size() / 2], files[files.size() / 2]};
  out.high = {rss.back(), files.back()};
  return out;
}

}  // namespace load
