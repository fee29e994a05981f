// Fixed texts that every method of the service shares.
#pragma once

namespace server {

inline constexpr char kSentRequestToDao[] = "Sent request to dao with params: ";
inline constexpr char kProblemsWithDao[] = "Problems with dao";
inline constexpr char kUnsupportedActionLog[] = "Unsupported action";
inline constexpr char kUnsupportedAction[] = "unsupported action";

}  // namespace server
