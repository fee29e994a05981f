// Request helpers shared by the methods of the service. Pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <source_location>
#include <string>
#include <string_view>

#include "absl/status/status.h"
#include "google/protobuf/repeated_ptr_field.h"
#include "models/ssidType.h"
#include "statistic.pb.h"

namespace server {

// SSID category with the numbers of the wire enum SSIDType: 0 hotspot, 1 enterprise,
// 2 equipment.
using SsidType = models::SsidType;

// Parameter name to value text; a later duplicate wins. Use ParamOf to read: an absent name
// reads as the empty text.
using ParamsMap = std::map<std::string, std::string, std::less<>>;

ParamsMap getParamsAsMap(const google::protobuf::RepeatedPtrField<Parameter>& params);
std::string ParamOf(const ParamsMap& params, std::string_view name);

// "equipment" gives 2, "enterprise" gives 1, anything else 0, compared without regard to
// letter case (Unicode simple case folding).
SsidType getSsidType(std::string_view clientType);
SsidType getSsidTypeByUserCategory(std::string_view userCategory);

// Leaves both bounds when both are non-zero. Otherwise replaces both: the end becomes the
// current time, the start the same instant one calendar month earlier in the local time zone
// (a day missing from the earlier month rolls forward: 31 March gives 3 March, or 2 March in a
// leap year).
void checkEmptyDate(int64_t& starttime, int64_t& endtime);
// The same with the current time given, for tests.
void checkEmptyDateAt(int64_t& starttime, int64_t& endtime, int64_t now);

// Logs "Problems with dao" with the error and hands its text back as an UNKNOWN error, for a
// method to return. The record names the calling method, as if it had logged it itself.
absl::Status daoFailure(const absl::Status& error,
                        std::source_location where = std::source_location::current());

// Logs "Unsupported action" and returns the error "unsupported action".
absl::Status unsupportedAction(std::source_location where = std::source_location::current());

}  // namespace server
