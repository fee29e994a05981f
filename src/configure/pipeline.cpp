/*
 * Fills the leaf fields of a described record by running each through a list of stages until one
 * settles it. pipelineReflection walks the record and its nested records and builds the key
 * prefix; executorStagesOfParsing runs the stages for one field and gathers their errors. A stage
 * writes straight into the record through the field's storage pointer and reports whether the
 * field is settled. The file stage and the validation stage are linked through the record itself:
 * the first leaves the kNotANumber sentinel in an integer field, and the second replaces it with
 * the default.
 */
#include "configure/pipeline.h"

#include <cstdlib>
#include <string_view>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "configure/utils.h"
#include "logging/logging.h"

namespace configure {
namespace {

// For the prefix "logs." this gives "logs..LoggerConfiguration.LogLevel"; GetText skips the empty
// segment, so the doubled dot does no harm.
std::string FileKey(const transeferedTypeBetweenConfiguration& state) {
  return absl::StrCat(state.prefix, ".", state.field->name);
}

std::string ErrorText(const absl::Status& status) { return std::string(status.message()); }

// Converts `text` by the field's kind and stores it. Returns the parse error, if any; fields
// of kinds without a conversion are left alone.
std::optional<std::string> StoreText(const FieldDescriptor& field, const std::string& text,
                                     bool* stored) {
  *stored = false;
  if (auto* b = std::get_if<bool*>(&field.storage)) {
    absl::StatusOr<bool> v = ParseBool(text);
    // A failed parse leaves the field as it was and *stored false, so the later stages still get
    // their turn.
    if (!v.ok()) return ErrorText(v.status());
    **b = *v;
  } else if (auto* i32 = std::get_if<int32_t*>(&field.storage)) {
    absl::StatusOr<int64_t> v = ParseInt64(text);
    if (!v.ok()) return ErrorText(v.status());
    **i32 = LowBits32(*v);
  } else if (auto* i64 = std::get_if<int64_t*>(&field.storage)) {
    absl::StatusOr<int64_t> v = ParseInt64(text);
    if (!v.ok()) return ErrorText(v.status());
    **i64 = *v;
  } else if (auto* s = std::get_if<std::string*>(&field.storage)) {
    **s = text;
  } else {
    return std::nullopt;
  }
  *stored = true;
  return std::nullopt;
}

std::optional<int64_t> IntegerValue(const FieldDescriptor& field) {
  if (auto* i32 = std::get_if<int32_t*>(&field.storage)) return **i32;
  if (auto* i64 = std::get_if<int64_t*>(&field.storage)) return **i64;
  return std::nullopt;
}

void StoreInteger(const FieldDescriptor& field, int64_t value) {
  if (auto* i32 = std::get_if<int32_t*>(&field.storage)) **i32 = LowBits32(value);
  if (auto* i64 = std::get_if<int64_t*>(&field.storage)) **i64 = value;
}

// getNumberFromConfiguration: a number settles the field; anything else leaves the "not a
// number" sentinel for the validation stage to act on.
StageOutcome getNumberFromConfiguration(transeferedTypeBetweenConfiguration& state) {
  logging::Debug(absl::StrCat("prefix:", FileKey(state)));
  std::optional<std::string> text;
  if (state.config != nullptr) text = state.config->GetText(FileKey(state));
  // No document, a missing key and text that is not a number all end the same way, with the
  // sentinel and no error. An integer absent from the file is thus not reported by this stage,
  // unlike an absent text.
  absl::StatusOr<int64_t> number = ParseInt64(text.value_or(kNotAString));
  if (number.ok()) {
    StoreInteger(*state.field, *number);
    return {true, std::nullopt};
  }
  StoreInteger(*state.field, kNotANumber);
  return {false, std::nullopt};
}

StageOutcome getBooleanFromConfiguration(transeferedTypeBetweenConfiguration& state) {
  logging::Debug(absl::StrCat("prefix: ", FileKey(state)));
  std::optional<std::string> text;
  if (state.config != nullptr) text = state.config->GetText(FileKey(state));
  // A boolean has no sentinel to store, so the field keeps its value and waits for the default
  // stage.
  if (!text) return {false, std::nullopt};
  absl::StatusOr<bool> value = ParseBool(*text);
  if (!value.ok()) return {false, std::nullopt};
  **std::get_if<bool*>(&state.field->storage) = *value;
  return {true, std::nullopt};
}

}  // namespace

StageOutcome setupEnvironmentFunction(transeferedTypeBetweenConfiguration& state) {
  logging::Debug("starting setting up environment function configuration: ");
  const std::string& name = state.field->tags.env;
  if (name.size() < 3) return {};
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return {};
  logging::Debug(absl::StrCat("starting up setup value to field: ", state.field->name));
  bool stored = false;
  std::optional<std::string> error = StoreText(*state.field, value, &stored);
  // With GracefulStopSeconds set to "ten" the parse error is reported, stored stays false, and the
  // file's value is tried next.
  return {stored, error};
}

StageOutcome setupHoconFunction(transeferedTypeBetweenConfiguration& state) {
  const Storage& storage = state.field->storage;
  if (std::holds_alternative<bool*>(storage)) return getBooleanFromConfiguration(state);
  if (std::holds_alternative<int32_t*>(storage) || std::holds_alternative<int64_t*>(storage)) {
    return getNumberFromConfiguration(state);
  }
  if (auto* s = std::get_if<std::string*>(&storage)) {
    logging::Debug(absl::StrCat("prefix:", FileKey(state)));
    std::string text = kNotAString;
    if (state.config != nullptr) text = state.config->GetText(FileKey(state)).value_or(kNotAString);
    // GetText also returns the empty text for an object or a list, so a key that names a whole
    // block falls back to the default as well.
    if (text.empty()) return {false, "empty value"};
    if (text == kNotAString) return {false, "notAString value"};
    **s = text;
    return {true, std::nullopt};
  }
  return {false, "not supported type"};
}

StageOutcome setupValidationFunction(transeferedTypeBetweenConfiguration& state) {
  logging::Debug(absl::StrCat("starting validtion function for field: ", state.field->name));
  const std::string& rule = state.field->tags.valid;
  if (rule == kNotANumberValidator) {
    logging::Debug("value starting validation by not a number validator");
    std::optional<int64_t> value = IntegerValue(*state.field);
    // The default's outcome is passed on as this stage's own, so a stored default settles the
    // field and the default stage does not run again.
    if (value && *value == kNotANumber) return setupDefaultFunction(state);
  } else if (rule == kNotAStringValidator) {
    // Only logged: a text the file stage could not settle reaches the default stage anyway.
    logging::Debug("value starting validation by not a string validator");
  }
  return {};
}

StageOutcome setupDefaultFunction(transeferedTypeBetweenConfiguration& state) {
  logging::Debug("setting up default function configuration");
  const std::string& def = state.field->tags.def;
  // An empty default and "-" both mean that there is none. The field keeps what it holds: a
  // password stays as it was, while an integer that found no number in the file keeps the
  // sentinel.
  if (def.empty() || def == "-") return {false, "in tag setting notEntryTag value"};
  const Storage& storage = state.field->storage;
  if (std::holds_alternative<bool*>(storage)) {
    logging::Debug(absl::StrCat("setting up to field bool value: ", def));
  } else if (std::holds_alternative<int32_t*>(storage) || std::holds_alternative<int64_t*>(storage)) {
    logging::Debug(absl::StrCat("setting up to field int value: ", def));
  } else if (std::holds_alternative<std::string*>(storage)) {
    logging::Debug(absl::StrCat("setting up to field string value: ", def));
  }
  bool stored = false;
  std::optional<std::string> error = StoreText(*state.field, def, &stored);
  return {stored, error};
}

std::vector<Stage> preparingPipelineByStagesFromUser(const std::vector<int>& codes) {
  logging::Debug("setting up stage functions: ");
  std::vector<Stage> stages;
  // Stages run in the order of the codes; an unknown code is dropped without an error.
  for (int code : codes) {
    switch (code) {
      case 0:
        logging::Debug("default function");
        stages.push_back(&setupDefaultFunction);
        break;
      case 1:
        logging::Debug("environment function");
        stages.push_back(&setupEnvironmentFunction);
        break;
      case 2:
        logging::Debug("validation function");
        stages.push_back(&setupValidationFunction);
        break;
      case 3:
        logging::Debug("hocon function");
        stages.push_back(&setupHoconFunction);
        break;
      default:
        break;
    }
  }
  return stages;
}

std::optional<std::string> executorStagesOfParsing(const std::vector<Stage>& stages,
                                                   transeferedTypeBetweenConfiguration& state) {
  std::vector<std::string> errors;
  for (Stage stage : stages) {
    StageOutcome outcome = stage(state);
    // Errors are kept even when a later stage settles the field. If Login is missing from the
    // file, the file stage reports "notAString value" and the default stage then stores
    // "javauser"; the caller still gets the message.
    if (outcome.error) errors.push_back(*outcome.error);
    if (outcome.settled) break;
  }
  if (errors.empty()) return std::nullopt;
  return absl::StrJoin(errors, "\n");
}

std::optional<std::string> pipelineReflection(const std::vector<Stage>& stages,
                                              const RecordDescriptor& record,
                                              const std::string& prefix,
                                              const HoconDocument* config) {
  std::vector<std::string> errors;
  const std::string childPrefix = absl::StrCat(prefix, prefix.empty() ? "" : ".", record.name);
  for (const FieldDescriptor& field : record.fields) {
    std::optional<std::string> error;
    if (auto* nested = std::get_if<std::shared_ptr<const RecordDescriptor>>(&field.storage)) {
      error = pipelineReflection(stages, **nested, childPrefix, config);
    } else {
      transeferedTypeBetweenConfiguration state{&field, childPrefix, config};
      error = executorStagesOfParsing(stages, state);
    }
    // A field with errors does not stop the rest, so one run reports the problems of the whole
    // record.
    if (error) errors.push_back(*error);
  }
  if (errors.empty()) return std::nullopt;
  return absl::StrJoin(errors, "\n");
}

}  // namespace configure
