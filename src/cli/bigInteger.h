// The decimal text of a BInteger's bytes. Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace zarvel::cli {

// `magnitude` is BInteger.value: an unsigned big-endian number of any length; empty is 0.
// Leading zero bytes are tolerated (the service does not send them, but they do not change
// the number).
std::string BIntegerDecimal(std::string_view magnitude);

}  // namespace zarvel::cli
