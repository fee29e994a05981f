// Date-time texts for MySQL. radstat keeps wall-clock DATETIME values in the zone of the
// process, so a time is bound as the local wall-clock text of its instant; the MySQL client
// reads DATETIME back in the same zone. Pure apart from reading the time zone; safe from any
// thread.
#pragma once

#include <cstdint>
#include <string>

namespace dao {

// "YYYY-MM-DD hh:mm:ss" (24-hour clock) of `seconds` since the epoch in the process's local
// time zone (TZ honoured). A time the calendar cannot represent gives "0000-00-00 00:00:00",
// which no stored DATETIME equals.
std::string LocalDateTimeText(int64_t seconds);

}  // namespace dao
