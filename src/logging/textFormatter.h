// The standard text layout: one line of name=value pairs per record, in the order time, level,
// msg, func, file, then the record's fields sorted by name. Used for standard error before the
// logger is configured and for standard output afterwards.
//
// TextSink is thread-safe: each record is formatted first and written whole under a lock.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "absl/base/thread_annotations.h"
#include "logging/logging.h"

namespace logging {

// RFC 3339 with seconds and the local zone offset ("Z" for UTC), e.g. 2024-05-01T13:07:42+07:00.
std::string FormatRfc3339Local(std::chrono::system_clock::time_point time);

// A value is written as it is when it holds only letters, digits and "-._/@^+"; otherwise it is
// quoted, with quote, backslash and control characters escaped so that a value never breaks the
// line. The empty text is written as nothing.
std::string QuoteIfNeeded(std::string_view text);

// The whole line for a record, ending in "\n".
std::string FormatText(const Record& record);

class TextSink : public Sink {
 public:
  // `stream` must stay open for the life of the sink.
  explicit TextSink(FILE* stream) : stream_(stream) {}
  void Write(const Record& record) override;

 private:
  std::mutex mu_;
  FILE* const stream_ ABSL_PT_GUARDED_BY(mu_);  // one record's line at a time
};

}  // namespace logging
