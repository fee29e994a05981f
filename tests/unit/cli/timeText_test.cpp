// Times as operators type them: Unix seconds and ISO 8601, with and without a zone.
#include "cli/timeText.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "gtest/gtest.h"

namespace {

using zarvel::cli::ParseTimeText;

// A zone three hours east of UTC without daylight saving, so local readings differ from UTC
// and need no zone database. Restores the process's zone afterwards.
class TimeText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied before setenv runs, because changing the variable may invalidate the
    // pointer from getenv. If TZ was not set, saved_ stays empty, and TearDown then removes the
    // variable instead of setting it to an empty text.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // POSIX counts zones westward, so "XYZ-3" means three hours ahead of UTC, not behind. XYZ is
    // just a label.
    setenv("TZ", "XYZ-3", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library may keep the old zone until tzset is called, so it follows each change of TZ.
    tzset();
  }
  std::optional<std::string> saved_;
};

constexpr int64_t kMay1Utc = 1714521600;  // 2024-05-01T00:00:00Z

TEST_F(TimeText, Accepted) {
  struct Case {
    const char* text;
    int64_t seconds;
  };
  // An offset is subtracted to reach UTC: 22:30 on 30 April at -01:30 is 24:00, which is midnight
  // on 1 May. A bare date means local midnight, three hours before midnight in UTC.
  const Case cases[] = {
      {"0", 0},
      {"1714521600", kMay1Utc},
      {"+1714521600", kMay1Utc},
      {"-60", -60},
      {"9223372036854775807", INT64_MAX},
      {"2024-05-01T00:00:00Z", kMay1Utc},
      {"2024-05-01T00:00Z", kMay1Utc},
      {"2024-05-01 00:00:00Z", kMay1Utc},
      {"2024-05-01T03:00:00+03:00", kMay1Utc},
      {"2024-05-01T03:00:00+0300", kMay1Utc},
      {"2024-05-01T03:00+03", kMay1Utc},
      {"2024-04-30T22:30:00-01:30", kMay1Utc},
      {"2024-02-29T00:00:00Z", 1709164800},
      {"1970-01-01T00:00:00Z", 0},
      // No zone: local time, here UTC+3.
      {"2024-05-01T03:00:00", kMay1Utc},
      {"2024-05-01T03:00", kMay1Utc},
      {"2024-05-01", kMay1Utc - 3 * 3600},
  };
  for (const Case& c : cases) {
    absl::StatusOr<int64_t> got = ParseTimeText(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.status();
    EXPECT_EQ(*got, c.seconds) << c.text;
  }
}

TEST_F(TimeText, Refused) {
  // Covers fields that are too short, trailing characters and values just past their limit, such
  // as 29 February in a common year, hour 24, second 60 and INT64_MAX + 1.
  const char* cases[] = {
      "", "+", "-", "+-5", " 5", "5 ", "abc", "1714521600s", "9223372036854775808",
      "2024-5-1", "2024-05-1", "2024-05-01T", "2024-05-01T10", "2024-05-01T1:00",
      "2024-05-01T10:00:00ZZ", "2024-05-01T10:00:00.5Z", "2024-05-01T10:00:00 +03:00",
      "2023-02-29", "2024-04-31", "2024-13-01", "2024-00-10", "2024-05-00",
      "2024-05-01T24:00", "2024-05-01T10:60", "2024-05-01T10:00:60",
      "2024-05-01T10:00+24:00", "2024-05-01T10:00+03:60", "2024-05-01T10:00+3",
  };
  for (const char* text : cases) {
    absl::StatusOr<int64_t> got = ParseTimeText(text);
    // The message reads *got only when the assertion fails, which is exactly when a value exists.
    ASSERT_FALSE(got.ok()) << "\"" << text << "\" read as " << *got;
    EXPECT_EQ(got.status().code(), absl::StatusCode::kInvalidArgument) << text;
  }
}

TEST_F(TimeText, ErrorNamesTheText) {
  absl::StatusOr<int64_t> got = ParseTimeText("2024-02-30");
  ASSERT_FALSE(got.ok());
  EXPECT_NE(std::string(got.status().message()).find("2024-02-30"), std::string::npos)
      << got.status();
}

}  // namespace
