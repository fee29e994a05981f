// Start-up configuration of the process-wide logger: the level, caller reporting and the
// outputs (standard output, the rotating log file, a GELF receiver).
//
// ConfigureLogging is meant to run once at start-up, but it is safe while other threads log:
// the new outputs replace the old ones in one step, and records written meanwhile go to either
// the old or the new outputs, whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "logging/logging.h"

namespace logging {

// Output codes handed to ConfigureLogging.
inline constexpr int kStdoutOutput = 1;
inline constexpr int kFileOutput = 2;
inline constexpr int kGelfOutput = 3;

// Filled field by field by start-up from the logger settings.
struct Configuration {
  std::string LogLevel;          // a level word, see ParseLevel
  std::string FileLog;           // path of the log file
  int32_t MaxSize = 0;           // megabytes before rotation; 0 means 100
  int32_t MaxAge = 0;            // days a rotated file is kept; 0 means no limit
  int32_t MaxBackups = 0;        // rotated files kept; 0 means no limit
  bool Compress = false;         // gzip rotated files
  std::string GelfHostWithPort;  // "host:port" of the GELF receiver; empty means none
  std::string Facility;          // sent with every GELF message
};

// "panic", "fatal", "error", "warn" or "warning", "info", "debug", "trace", in any letter case.
// Any other text is an InvalidArgument error that quotes it.
absl::StatusOr<Level> ParseLevel(std::string_view word);

// The output codes for a deployment environment: "production" gives the GELF output (when
// enabled) followed by the file, "k8s" standard output, anything else (including other
// spellings of those two) the file. The names are compared exactly.
std::vector<int> OutputsFor(std::string_view environment, bool gelfEnabled);

// Sets the level, turns caller reporting on and installs the outputs in list order:
//   1  the destination becomes standard output in the text layout;
//   2  the destination becomes the log file in the plain layout;
//   3  a GELF sender is added beside the destination (nothing when GelfHostWithPort is empty).
// There is one destination, so the later of 1 and 2 wins, while GELF survives either: the
// production list "3, 2" writes to the file and to GELF.
// Other codes are ignored. An unknown level word is returned as an error and changes nothing.
// A GELF sender that cannot be created is not an error: the record "Can't create Gelf logger"
// (field "error") is logged once the outputs are installed, and the GELF place is taken by a
// sink that prints "Can't connect to Graylog" on standard output for each record.
absl::Status ConfigureLogging(const std::vector<int>& arrWithHooks, const Configuration& conf);

}  // namespace logging
