// Client-side binding of "?" placeholders: the server this service reads has no server-side
// parameters, so bound values become SQL literals here, with escaping that keeps every value
// data and never structure.
//
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "absl/status/statusor.h"
#include "db/common/boundValue.h"

namespace db::clickhouse {

// Replaces each placeholder of `sql`, left to right, with the literal of the next value. A "?"
// inside a quoted string, a quoted identifier or a comment of `sql` is not a placeholder, and
// the text of a value is never scanned again. Fails, without a partial result, when the
// numbers of placeholders and values differ or when `sql` ends inside a quote or comment.
absl::StatusOr<std::string> Bind(std::string_view sql, const BoundValues& values);

// A text as a single-quoted literal: the quote and the backslash are escaped, and NUL and line
// breaks too so the statement stays one printable line; every other byte goes through as is.
std::string QuoteText(std::string_view text);

}  // namespace db::clickhouse
