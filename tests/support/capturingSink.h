// A log output for tests: keeps every record it is given. Thread-safe for writers; read
// `records` once the writers are done (or under `mu`).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "logging/logging.h"

namespace testsupport {

class CapturingSink : public logging::Sink {
 public:
  void Write(const logging::Record& record) override {
    std::lock_guard lock(mu);
    records.push_back(record);
  }

  // The messages of the records of one level, in order.
  std::vector<std::string> Messages(logging::Level level) {
    std::lock_guard lock(mu);
    std::vector<std::string> out;
    for (const logging::Record& r : records) {
      if (r.level == level) out.push_back(r.message);
    }
    return out;
  }

  std::mutex mu;
  std::vector<logging::Record> records;
};

}  // namespace testsupport
