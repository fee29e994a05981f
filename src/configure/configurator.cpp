/*
 * Starts the pipeline that fills a record, logging its problems instead of returning them, and
 * checks a configuration file by its stat data without opening it.
 */
#include "configure/configurator.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "absl/strings/str_cat.h"
#include "configure/pipeline.h"
#include "logging/logging.h"

namespace configure {

void ConfiguringByHandWithoutConfiguringFunctions(const RecordDescriptor& structure,
                                                  const HoconDocument* config,
                                                  const std::string& additionalPrefixBeforeStructureName) {
  // Codes for environment, file, validation and default, in order of precedence. Validation has to
  // follow the file stage, which leaves the number sentinel it looks for.
  std::vector<Stage> stages = preparingPipelineByStagesFromUser({1, 3, 2, 0});
  logging::Debug(absl::StrCat("pipeline reflection start: Prefix: ", additionalPrefixBeforeStructureName));
  std::optional<std::string> errors =
      pipelineReflection(stages, structure, additionalPrefixBeforeStructureName, config);
  if (errors) {
    logging::Warning(absl::StrCat("WARNING:  Have any errors while reflection pipeline: ", *errors));
  }
}

absl::Status CheckConfigFile(const std::string& filepath) {
  struct stat st {};
  if (::stat(filepath.c_str(), &st) != 0) {
    // Kept at once, since building the message may change errno.
    int err = errno;
    return absl::NotFoundError(absl::StrCat("stat ", filepath, ": ", std::strerror(err)));
  }
  if ((st.st_mode & S_IRUSR) == 0) {
    return absl::PermissionDeniedError(absl::StrCat(filepath, " permission denied"));
  }
  if (S_ISDIR(st.st_mode)) {
    return absl::FailedPreconditionError(absl::StrCat(filepath, " is a directory"));
  }
  return absl::OkStatus();
}

}  // namespace configure
