// The log-file output: each record as a PlainFormatter line appended to a RotatingFile.
//
// Thread-safe. A record the file refuses is lost for this output only; the first failure after
// a success is announced on standard error, so a full disk or a missing permission is seen
// without flooding the terminal with one line per lost record.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>

#include "logging/logging.h"
#include "logging/plainFormatter.h"
#include "logging/rotatingFile.h"

namespace logging {

class FileSink : public Sink {
 public:
  // `failures` receives the announcement of lost records; it must outlive the sink.
  explicit FileSink(RotatingFileOptions options, FILE* failures = stderr);

  void Write(const Record& record) override;

  RotatingFile& file() { return file_; }

 private:
  PlainFormatter formatter_;
  RotatingFile file_;
  FILE* failures_;
  std::atomic<bool> failing_{false};
};

}  // namespace logging
