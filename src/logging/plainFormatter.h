// The log-file layout: one line per record,
//   "<local time> <LEVEL> <file> <function>:<line> <message>[. name: value, name: value]\n"
// e.g. "2024-05-01 13:07:42 DEBUG RetrieveTodayTrafficRpc RetrieveTodayTraffic:120 Sent ...".
//
// Pure functions; safe to call from any thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "logging/logging.h"

namespace logging {

// The word printed in the level position: "ERROR", "DEBUG", "INFO", "FATAL", and for the
// levels the service does not write to the file, "WARNING", "PANIC" and "TRACE".
std::string_view PlainLevelWord(Level level);

// Local time as "YYYY-MM-DD hh:mm:ss" (24-hour clock, no fraction).
std::string FormatPlainTime(std::chrono::system_clock::time_point time);

// Appends `text` with every control character (below 0x20, and DEL) written as an escape:
// "\n", "\r", "\t", or "\xNN". Request text reaches messages and field values, and an unescaped
// line break there would let a caller forge a whole log line.
void AppendEscaped(std::string& out, std::string_view text);

class PlainFormatter {
 public:
  // The whole line for a record, ending in "\n". A record without caller information (caller
  // reporting off) shows "-" for file and function and 0 for the line.
  std::string Format(const Record& record) const;
};

}  // namespace logging
