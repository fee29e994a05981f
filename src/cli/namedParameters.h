// The named parameters (Parameter name/value pairs in `params`) that the dispatching methods
// read. The schema carries them only as free text, so this table is the one place the client
// knows their names: it feeds --list and tells --param which values are times. Immutable.
#pragma once

#include <span>
#include <string_view>

namespace zarvel::cli {

struct NamedParameter {
  std::string_view name;
  std::string_view meaning;
  // The value is Unix seconds in decimal text; --param converts ISO 8601 to that.
  bool isTime = false;
};

// The parameters of the method named `method`; empty for methods without `params`.
std::span<const NamedParameter> NamedParameters(std::string_view method);

}  // namespace zarvel::cli
