/*
 * Converts through localtime_r and pads each field to a fixed width; a failed conversion or a year
 * outside 0 to 9999 yields the all-zero text instead.
 */
#include "dao/utils/localTime.h"

#include <cstdio>
#include <ctime>

namespace dao {

std::string LocalDateTimeText(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999) {
    return "0000-00-00 00:00:00";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace dao
