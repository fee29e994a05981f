// Conversion between arbitrary-precision integers and the wire message BInteger, which carries a
// non-negative integer as its big-endian magnitude: no sign, no leading zero bytes, and no bytes
// at all for 0. Pure; safe from any thread.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include "statistic.pb.h"

namespace server {

// The BInteger of `value`. A negative value, which no count or sum the service reports can
// rightly be, is sent as 0: the nearest value the message can carry. Sending its magnitude
// instead would turn a deficit into a plausible-looking surplus.
BInteger ToBInteger(const boost::multiprecision::cpp_int& value);

// The value a BInteger carries, for clients and tests; an empty one is 0.
boost::multiprecision::cpp_int FromBInteger(const BInteger& message);

}  // namespace server
