// Values bound to the "?" placeholders of a query, in the order the placeholders stand in the
// final SQL text. Request text only ever reaches a database this way, never as SQL text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace db {

using BoundValue = std::variant<std::string, int64_t, uint32_t>;
using BoundValues = std::vector<BoundValue>;

}  // namespace db
