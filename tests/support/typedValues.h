// Bound values as one text that also shows each value's type, for tests that pin the exact
// values a query sends: "s" before a text, "I" before an Int64, "u" before a UInt32, joined by
// "|" (so "I0|sann%|u3"). Pure; safe from any thread.
#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "db/common/boundValue.h"

namespace testsupport {

inline std::string TypedValues(const db::BoundValues& values) {
  std::string out;
  for (const db::BoundValue& v : values) {
    if (!out.empty()) out += '|';
    std::visit(
        [&out](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::string>) {
            out += 's' + x;
          } else if constexpr (std::is_same_v<T, int64_t>) {
            out += 'I' + std::to_string(x);
          } else {
            out += 'u' + std::to_string(x);
          }
        },
        v);
  }
  return out;
}

}  // namespace testsupport
