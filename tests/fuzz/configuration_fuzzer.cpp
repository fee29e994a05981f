// Arbitrary text as the configuration file, read into the service's two file-backed records
// the way start-up reads them. Properties:
//  - a text either parses or is an error, never a crash or an escaping exception;
//  - every field ends up holding the value its key has in the file when that value is usable
//    for the field's kind, and its default otherwise (the fields' environment variables are
//    unset here, so the file is the only source besides the defaults);
//  - a dotted lookup ignores empty segments, so doubling every dot finds the same value.
//
// Input: HOCON text. A first line "#?KEY" (a comment to the parser) also looks KEY up.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "absl/strings/str_replace.h"
#include "configuration/applicationConfiguration.h"
#include "configure/configurator.h"
#include "configure/hocon.h"
#include "configure/record.h"
#include "configure/utils.h"
#include "logging/logging.h"

namespace {

using configure::FieldDescriptor;
using configure::HoconDocument;
using configure::RecordDescriptor;

void Check(bool property) {
  if (!property) __builtin_trap();
}

void UnsetEnvironment(const RecordDescriptor& record) {
  for (const FieldDescriptor& field : record.fields) {
    if (auto* nested = std::get_if<std::shared_ptr<const RecordDescriptor>>(&field.storage)) {
      UnsetEnvironment(**nested);
    } else if (!field.tags.env.empty()) {
      ::unsetenv(field.tags.env.c_str());
    }
  }
}

bool NoDefault(const configure::Tags& tags) { return tags.def.empty() || tags.def == "-"; }

// What the field must hold, given the text at its key (nullopt: no such key).
void CheckField(const FieldDescriptor& field, const std::optional<std::string>& text) {
  const configure::Tags& tags = field.tags;
  if (auto* b = std::get_if<bool*>(&field.storage)) {
    absl::StatusOr<bool> value = configure::ParseBool(text.value_or(""));
    if (!value.ok()) value = configure::ParseBool(tags.def);
    Check(value.ok() && **b == *value);
  } else if (auto* i = std::get_if<int32_t*>(&field.storage)) {
    absl::StatusOr<int64_t> value = configure::ParseInt64(text.value_or(""));
    if (!value.ok()) value = configure::ParseInt64(tags.def);
    Check(value.ok() && **i == configure::LowBits32(*value));
  } else if (auto* s = std::get_if<std::string*>(&field.storage)) {
    if (text && !text->empty() && *text != configure::kNotAString) {
      Check(**s == *text);
    } else {
      // A fresh record's texts start empty, and stay so without a default.
      Check(**s == (NoDefault(tags) ? "" : tags.def));
    }
  }
}

void CheckRecord(const RecordDescriptor& record, const std::string& prefix,
                 const HoconDocument& document) {
  const std::string key = prefix + "." + record.name;
  for (const FieldDescriptor& field : record.fields) {
    if (auto* nested = std::get_if<std::shared_ptr<const RecordDescriptor>>(&field.storage)) {
      CheckRecord(**nested, key, document);
    } else {
      CheckField(field, document.GetText(key + "." + field.name));
    }
  }
}

template <typename Record>
void CheckFill(const HoconDocument& document, const std::string& prefix) {
  Record record;
  const RecordDescriptor descriptor = configuration::Describe(record);
  configure::ConfiguringByHandWithoutConfiguringFunctions(descriptor, &document, prefix);
  CheckRecord(descriptor, prefix, document);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  logging::SetSinks({});
  configuration::ApplicationConfiguration app;
  configuration::LoggerConfiguration logger;
  UnsetEnvironment(configuration::Describe(app));
  UnsetEnvironment(configuration::Describe(logger));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  absl::StatusOr<HoconDocument> document = HoconDocument::Parse(text);
  if (!document.ok()) return 0;

  if (text.starts_with("#?")) {
    const std::string key = text.substr(2, text.find('\n') - 2);
    Check(document->GetText(key) == document->GetText(absl::StrReplaceAll(key, {{".", ".."}})));
  }
  CheckFill<configuration::ApplicationConfiguration>(*document, configuration::kApplicationPrefix);
  CheckFill<configuration::LoggerConfiguration>(*document, configuration::kLoggerPrefix);
  return 0;
}
