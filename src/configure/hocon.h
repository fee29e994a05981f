// A loaded HOCON configuration document, answering dotted-path lookups as text. Immutable
// after loading, so safe to read from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "absl/status/statusor.h"

namespace hocon {
class config;
}

namespace configure {

class HoconDocument {
 public:
  // Reads the file and parses its text; substitutions such as ${?VAR} are resolved as HOCON
  // defines them (from the document, then the environment).
  static absl::StatusOr<HoconDocument> LoadFile(const std::string& path);
  static absl::StatusOr<HoconDocument> Parse(const std::string& text);

  // The value at a dotted key, in which empty segments are skipped ("a..b.c" is a/b/c) and
  // segments match exactly. A scalar reads as its text; an object or list as the empty text;
  // a missing key or null as nullopt.
  std::optional<std::string> GetText(std::string_view key) const;

 private:
  explicit HoconDocument(std::shared_ptr<const hocon::config> config) : config_(std::move(config)) {}
  std::shared_ptr<const hocon::config> config_;
};

}  // namespace configure
