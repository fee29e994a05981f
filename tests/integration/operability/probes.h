// Reading the running daemon from a test: waiting for something it does, and its figures on
// /metrics.
#pragma once

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace operability {

// Asks `check` again until it holds or `limit` has passed; true when it held.
inline bool Eventually(const std::function<bool()>& check, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The value of one series in the text of /metrics, or 0 when the text has none yet.
inline double Sample(const std::string& text, const std::string& series) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
  }
  return 0;
}

}  // namespace operability
