// Fills configuration records from environment variables, a HOCON file and defaults, and
// checks that a configuration file can be read. Runs at start-up; keeps no state.
#pragma once

#include <string>

#include "absl/status/status.h"
#include "configure/hocon.h"
#include "configure/record.h"

namespace configure {

// Fills every leaf field of `structure` through the stages environment, file, validation,
// default (a set environment variable wins, else a usable file value, else the default).
// Never fails: the problems met on the way are logged as one warning. `config` may be null
// (no file). File keys are the prefix, the record names and the field name, joined by dots.
void ConfiguringByHandWithoutConfiguringFunctions(const RecordDescriptor& structure,
                                                  const HoconDocument* config,
                                                  const std::string& additionalPrefixBeforeStructureName);

// OK when the path names a regular file whose owner-read mode bit is set; otherwise the
// system's error, "<path> is a directory" or "<path> permission denied". Only the mode bit is
// checked, not whether this process could read the file.
absl::Status CheckConfigFile(const std::string& filepath);

}  // namespace configure
