#include "server/utils.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace server {
namespace {

using ScopedTz = testsupport::ZoneScope;

int64_t Local(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

TEST(CheckEmptyDate, MonthStepInLocalTime) {
  struct Case {
    const char* tz;
    int64_t now;  // computed below from the local fields
    int y, m, d, h, min;
    int ey, em, ed;  // expected start date, same time of day
  };
  const Case cases[] = {
      {"Asia/Novosibirsk", 0, 2023, 3, 31, 10, 15, 2023, 3, 3},  // 31 February -> 3 March
      {"Asia/Novosibirsk", 0, 2024, 3, 31, 10, 15, 2024, 3, 2},  // leap year -> 2 March
      {"UTC", 0, 2024, 1, 15, 0, 0, 2023, 12, 15},               // across the year
      {"UTC", 0, 2024, 5, 31, 23, 59, 2024, 5, 1},               // 31 April -> 1 May
      {"Europe/Berlin", 0, 2024, 4, 15, 10, 15, 2024, 3, 15},    // across a DST change
  };
  for (const Case& c : cases) {
    ScopedTz tz(c.tz);
    int64_t now = Local(c.y, c.m, c.d, c.h, c.min);
    int64_t start = 0;
    int64_t end = 0;
    checkEmptyDateAt(start, end, now);
    EXPECT_EQ(end, now) << c.tz << " " << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(start, Local(c.ey, c.em, c.ed, c.h, c.min))
        << c.tz << " " << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(CheckEmptyDate, BoundsAreKeptOnlyWhenBothAreGiven) {
  ScopedTz tz("UTC");
  const int64_t now = 1714565262;  // 2024-05-01 12:07:42 UTC
  const int64_t monthBefore = now - 30 * 86400;  // April has 30 days
  struct Case {
    int64_t start, end, wantStart, wantEnd;
  };
  const Case cases[] = {
      {1000, 2000, 1000, 2000},
      {1000, 0, monthBefore, now},  // a single given bound is discarded
      {0, 5000, monthBefore, now},
      {0, 0, monthBefore, now},
      {-5, 7, -5, 7},
  };
  for (const Case& c : cases) {
    int64_t start = c.start;
    int64_t end = c.end;
    checkEmptyDateAt(start, end, now);
    EXPECT_EQ(start, c.wantStart) << c.start << "," << c.end;
    EXPECT_EQ(end, c.wantEnd) << c.start << "," << c.end;
  }
}

TEST(CheckEmptyDate, UsesTheCurrentTime) {
  int64_t start = 0;
  int64_t end = 0;
  int64_t before = std::time(nullptr);
  checkEmptyDate(start, end);
  EXPECT_GE(end, before);
  EXPECT_LE(end, std::time(nullptr));
  EXPECT_GT(end - start, 27 * 86400);
  EXPECT_LT(end - start, 32 * 86400);
}

TEST(SsidType, WordsMapWithoutRegardToCase) {
  struct Case {
    const char* text;
    SsidType clientType;
    SsidType userCategory;
  };
  const Case cases[] = {
      {"enterprise", 1, 1},
      {"ENTERPRISE", 1, 1},
      {"EnTerPrise", 1, 1},
      {"equipment", 2, 2},
      {"EQUIPMENT", 2, 2},
      {"Equipment", 2, 2},
      {"hotspot", 0, 0},
      {"", 0, 0},
      {"guest", 0, 0},
      {"enterprise ", 0, 0},
      {" equipment", 0, 0},
      {"enterpris", 0, 0},
      {"equipments", 0, 0},
      {"enterpri\xC5\xBF" "e", 1, 1},  // U+017F LONG S folds to s
      {"enterpr\xC4\xB1se", 0, 0},     // U+0131 DOTLESS I does not fold to i
      {"\xFF" "equipment", 0, 0},
      {"enterpri\xC1\xB3" "e", 0, 0},  // an overlong "s" is not a letter
      {"equipm\xC0\xA5nt", 0, 0},      // nor an overlong "e"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getSsidType(c.text), c.clientType) << '"' << c.text << '"';
    EXPECT_EQ(getSsidTypeByUserCategory(c.text), c.userCategory) << '"' << c.text << '"';
  }
}

TEST(ParamsMap, LaterDuplicateWinsAndAbsentReadsEmpty) {
  FunctionParam req;
  auto add = [&req](const char* name, const char* value) {
    Parameter* p = req.add_params();
    p->set_name(name);
    p->set_value(value);
  };
  add("client_type", "enterprise");
  add("step", "3600");
  add("client_type", "equipment");
  add("", "nameless");
  ParamsMap map = getParamsAsMap(req.params());
  EXPECT_EQ(ParamOf(map, "client_type"), "equipment");
  EXPECT_EQ(ParamOf(map, "step"), "3600");
  EXPECT_EQ(ParamOf(map, "absent"), "");
  EXPECT_EQ(ParamOf(map, ""), "nameless");
  EXPECT_EQ(map.size(), 3u);
}

TEST(Failures, DaoErrorKeepsItsTextAndBecomesUnknown) {
  // Whatever code the client gave it: a client's own check (InvalidArgument, Unimplemented)
  // must not pass for a refused request or a missing method at the gRPC edge.
  for (absl::Status err : {absl::InternalError("Code: 60, e.displayText() = DB::Exception: Table x doesn't exist"),
                           absl::InvalidArgumentError("bind: 2 placeholders but 1 values"),
                           absl::UnimplementedError("unsupported column type X")}) {
    absl::Status got = daoFailure(err);
    EXPECT_EQ(got.code(), absl::StatusCode::kUnknown) << err;
    EXPECT_EQ(got.message(), err.message());
  }
  absl::Status unsupported = unsupportedAction();
  EXPECT_EQ(unsupported.code(), absl::StatusCode::kUnknown);
  EXPECT_EQ(unsupported.message(), "unsupported action");
}

}  // namespace
}  // namespace server
