/*
 * Checks that LocalDateTimeText writes epoch seconds as date and time in the zone that TZ names,
 * before 1970 and across a clock change too. The ZoneScope has to be alive during the call.
 */
#include "dao/utils/localTime.h"

#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace dao {
namespace {

TEST(LocalDateTimeText, WritesTheWallClockOfTheProcessZone) {
  struct Case {
    const char* zone;
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {"UTC", 0, "1970-01-01 00:00:00"},
      {"Etc/GMT-3", 0, "1970-01-01 03:00:00"},  // UTC+3
      {"Asia/Novosibirsk", 1718900000, "2024-06-20 23:13:20"},
      {"America/New_York", -1, "1969-12-31 18:59:59"},
      // The autumn clock change in Berlin: one wall-clock hour is lived twice.
      {"Europe/Berlin", 1729990800 - 1, "2024-10-27 02:59:59"},
      {"Europe/Berlin", 1729990800, "2024-10-27 02:00:00"},
  };
  for (const Case& c : cases) {
    testsupport::ZoneScope zone(c.zone);
    EXPECT_EQ(LocalDateTimeText(c.seconds), c.text) << c.zone << " " << c.seconds;
  }
}

// 253402300799 is the last second of the year 9999 and is still written out; one second more, like
// INT64_MAX, gives the all-zero text.
TEST(LocalDateTimeText, TimesBeyondFourDigitYearsMatchNoStoredValue) {
  testsupport::ZoneScope zone("UTC");
  EXPECT_EQ(LocalDateTimeText(253402300800), "0000-00-00 00:00:00");  // 10000-01-01
  EXPECT_EQ(LocalDateTimeText(INT64_MAX), "0000-00-00 00:00:00");
  EXPECT_EQ(LocalDateTimeText(253402300799), "9999-12-31 23:59:59");
}

}  // namespace
}  // namespace dao
