/*
 * Chooses the logger's outputs for an environment and installs them along with the level.
 * ConfigureLogging edits a copy of the current outputs, code by code, and hands it over in one
 * call at the end. The file and standard output hooks replace the single destination, while the
 * GELF hook appends beside it.
 */
#include "logging/configure.h"

#include <memory>
#include <optional>

#include "absl/strings/ascii.h"
#include "absl/strings/str_cat.h"
#include "logging/fileSink.h"
#include "logging/gelfMessage.h"
#include "logging/gelfSender.h"
#include "logging/textFormatter.h"

namespace logging {
namespace {

// The three installers work on a copy of the outputs that ConfigureLogging installs in one step.
void addStdoutHook(Outputs& outputs) { outputs.destination = std::make_shared<TextSink>(stdout); }

void addFileHook(Outputs& outputs, const Configuration& conf) {
  RotatingFileOptions options;
  options.path = conf.FileLog;
  options.max_size = conf.MaxSize;
  options.max_age_days = conf.MaxAge;
  options.max_backups = conf.MaxBackups;
  options.compress = conf.Compress;
  outputs.destination = std::make_shared<FileSink>(std::move(options));
}

// Returns the reason when the sender could not be created.
std::optional<absl::Status> addGelfHook(Outputs& outputs, const Configuration& conf) {
  // No address is a valid setting, not a failure: returning nullopt here adds no sink and leads to
  // no error record.
  if (conf.GelfHostWithPort.empty()) return std::nullopt;
  absl::StatusOr<std::shared_ptr<GelfSender>> sender =
      GelfSender::Create(conf.GelfHostWithPort, GelfExtraFields(conf.Facility));
  if (!sender.ok()) {
    outputs.beside.push_back(std::make_shared<GelfUnavailableSink>());
    return sender.status();
  }
  outputs.beside.push_back(*std::move(sender));
  return std::nullopt;
}

}  // namespace

absl::StatusOr<Level> ParseLevel(std::string_view word) {
  static constexpr std::pair<std::string_view, Level> kWords[] = {
      {"panic", Level::kPanic}, {"fatal", Level::kFatal},     {"error", Level::kError},
      {"warn", Level::kWarning}, {"warning", Level::kWarning}, {"info", Level::kInfo},
      {"debug", Level::kDebug}, {"trace", Level::kTrace},
  };
  // Lowering the word lets one lower-case table serve any letter case: "WARN" matches "warn" and
  // gives kWarning.
  std::string lower = absl::AsciiStrToLower(std::string(word));
  for (const auto& [name, level] : kWords) {
    if (lower == name) return level;
  }
  return absl::InvalidArgumentError(absl::StrCat("not a valid log level: \"", std::string(word), "\""));
}

std::vector<int> OutputsFor(std::string_view environment, bool gelfEnabled) {
  if (environment == "production") {
    // The order of the two codes does not matter: GELF appends and the file assigns, so neither
    // undoes the other.
    if (gelfEnabled) return {kGelfOutput, kFileOutput};
    return {kFileOutput};
  }
  if (environment == "k8s") return {kStdoutOutput};
  return {kFileOutput};
}

absl::Status ConfigureLogging(const std::vector<int>& arrWithHooks, const Configuration& conf) {
  absl::StatusOr<Level> level = ParseLevel(conf.LogLevel);
  if (!level.ok()) return level.status();
  SetLevel(*level);
  SetReportCaller(true);

  // Starting from the current set means that a list without 1 or 2 keeps the destination already
  // in place.
  Outputs outputs = CurrentOutputs();
  std::optional<absl::Status> gelf_failure;
  for (int code : arrWithHooks) {
    switch (code) {
      case kStdoutOutput: addStdoutHook(outputs); break;
      case kFileOutput: addFileHook(outputs, conf); break;
      case kGelfOutput:
        if (auto failure = addGelfHook(outputs, conf)) gelf_failure = std::move(failure);
        break;
      default: break;
    }
  }
  SetOutputs(std::move(outputs));
  // Logged after SetOutputs so that the record goes to the new outputs; with the list {3, 2} that
  // includes the log file.
  if (gelf_failure) Error("Can't create Gelf logger", {{"error", *gelf_failure}});
  return absl::OkStatus();
}

}  // namespace logging
