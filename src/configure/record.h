// How a configuration record is described to the pipeline: its name, and for each field in
// declaration order its name, where its value is stored, and its tags (default text,
// environment variable, validation rule). A descriptor is declared next to its record and
// points into one record object; it must not outlive that object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace configure {

inline constexpr char kNotAString[] = "-912notAString";
inline constexpr int64_t kNotANumber = -9999192;
inline constexpr char kNotANumberValidator[] = "notANumberValidator";
inline constexpr char kNotAStringValidator[] = "notAStringValidator";

struct RecordDescriptor;

// A field of a kind the pipeline cannot fill: it keeps its value and the file stage reports it.
struct Unsupported {};

using Storage = std::variant<bool*, int32_t*, int64_t*, std::string*,
                             std::shared_ptr<const RecordDescriptor>, Unsupported>;

struct Tags {
  std::string def;    // default value as text; "" or "-" means no default
  std::string env;    // environment variable; names shorter than three characters are ignored
  std::string valid;  // validation rule: kNotANumberValidator, kNotAStringValidator or ""
};

struct FieldDescriptor {
  std::string name;
  Storage storage;
  Tags tags;
};

struct RecordDescriptor {
  std::string name;
  std::vector<FieldDescriptor> fields;
};

inline FieldDescriptor Field(std::string name, bool* storage, Tags tags) {
  return {std::move(name), storage, std::move(tags)};
}
inline FieldDescriptor Field(std::string name, int32_t* storage, Tags tags) {
  return {std::move(name), storage, std::move(tags)};
}
inline FieldDescriptor Field(std::string name, int64_t* storage, Tags tags) {
  return {std::move(name), storage, std::move(tags)};
}
inline FieldDescriptor Field(std::string name, std::string* storage, Tags tags) {
  return {std::move(name), storage, std::move(tags)};
}
inline FieldDescriptor Nested(std::string name, RecordDescriptor record) {
  return {std::move(name), std::make_shared<const RecordDescriptor>(std::move(record)), Tags{}};
}

}  // namespace configure
