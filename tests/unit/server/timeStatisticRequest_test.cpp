// Reading a RetrieveTimeStatistic request: decimal parameters, the default range, the step, the
// step guard, titles and the SSID filter. No server.
#include <cstdint>
#include <limits>
#include <string>

#include "gtest/gtest.h"
#include "server/decimalParam.h"
#include "server/timeStatisticRange.h"
#include "server/timeStatisticShapers.h"
#include "support/zoneScope.h"

namespace server {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(ReadDecimal, SignedDecimalOnlyWithRangeClamped) {
  struct Case {
    std::string text;
    std::optional<int64_t> value;
  };
  // The whole text is checked even after the number has left the 64-bit range: a long row of
  // digits is clamped, but the same kind of row ending in "x" is refused. Leading zeros do not
  // mean octal, so "007" is 7.
  const Case cases[] = {
      {"0", 0},
      {"900", 900},
      {"+900", 900},
      {"-5", -5},
      {"007", 7},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"99999999999999999999999", kMax},
      {"-9223372036854775808", kMin},
      {"-99999999999999999999999", kMin},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5s", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12.5", std::nullopt},
      {"99999999999999999999x", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
    // DecimalOrZero differs only for unreadable text, which it turns into 0. Its caller then
    // cannot tell "abc" from "0".
    EXPECT_EQ(DecimalOrZero(c.text), c.value.value_or(0)) << '"' << c.text << '"';
  }
}

TEST(DefaultTimeRange, QuarterHourOfUtcAndThirtyDaysBefore) {
  // 2024-03-10 10:29:59 UTC
  TimeRange r = DefaultTimeRange(1710066599);
  // The given time is 899 seconds past the quarter hour, the most that can be rounded away.
  EXPECT_EQ(r.stopDate, 1710065700);  // 10:15:00
  EXPECT_EQ(r.startDate, 1710065700 - 30 * 86400);
  // A time already on the boundary stays where it is instead of moving back a further quarter
  // hour.
  EXPECT_EQ(DefaultTimeRange(1710065700).stopDate, 1710065700);
  // The local zone plays no part: quarter hours of UTC.
  testsupport::ZoneScope zone("Asia/Kolkata");  // UTC+5:30
  EXPECT_EQ(DefaultTimeRange(1710066599).stopDate, 1710065700);
}

ParamsMap Params(std::initializer_list<std::pair<const std::string, std::string>> list) {
  return ParamsMap(list.begin(), list.end());
}

TEST(GetStep, TakesTheRangeAndTheStepOrComputesIt) {
  struct Case {
    ParamsMap params;
    int64_t step, start, stop;
  };
  const int64_t s0 = 1000, e0 = 1000 + 30 * 86400;  // the range before the call
  // The computed steps fit a 120th of the span, rounded up to a multiple of 300 and at least 900:
  // 7 days give 604800 / 120 = 5040, hence 5100, and one day gives 720, hence 900. A given step
  // comes back as read, even 0 or -5, because getStep does not judge it; CheckSeriesStep does.
  const Case cases[] = {
      {{}, 21600, s0, e0},                                            // 30 days: 6 hours
      {Params({{"from", "0"}, {"to", "86400"}}), 900, 0, 86400},       // one day
      {Params({{"from", "0"}, {"to", "604800"}}), 5100, 0, 604800},    // 7 days
      {Params({{"from", "0"}, {"to", "1"}}), 900, 0, 1},
      {Params({{"from", "100"}, {"to", "50"}}), 900, 100, 50},         // negative span
      {Params({{"from", "0"}}), 21600, s0, e0},                        // one bound alone is ignored
      {Params({{"to", "5"}, {"from", ""}}), 21600, s0, e0},
      {Params({{"from", "0"}, {"to", "86400"}, {"step", "60"}}), 60, 0, 86400},  // as given
      {Params({{"step", "abc"}}), 0, s0, e0},
      {Params({{"step", "-5"}}), -5, s0, e0},
      {Params({{"from", "x"}, {"to", "y"}}), 900, 0, 0},               // unreadable bounds read as 0
      {Params({{"from", "-9223372036854775808"}, {"to", "9223372036854775807"}}),
       // A span of 2^64 - 1 s, computed without overflow.
       153722867280913200, kMin, kMax},
  };
  for (const Case& c : cases) {
    // getStep takes the range by reference and overwrites it when both bounds are given, so each
    // case starts from fresh copies.
    int64_t start = s0, stop = e0;
    EXPECT_EQ(getStep(start, stop, c.params, ReadStepParam(c.params), kDefaultStep), c.step);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(stop, c.stop);
  }
}

TEST(IsMultiSearch, CountsPresentFilterNamesWhateverTheirValues) {
  // Two filter names are enough, and an empty value still counts. Names such as role_domains and
  // step are not filters, so they leave filter_user alone as a single one.
  EXPECT_FALSE(isMultiSearch(Params({})));
  EXPECT_FALSE(isMultiSearch(Params({{"filter_user", "x"}, {"role_domains", "a"}, {"step", "1"}})));
  EXPECT_TRUE(isMultiSearch(Params({{"filter_user", ""}, {"filter_nas_ip", ""}})));
  EXPECT_TRUE(isMultiSearch(Params({{"filter_ssid", "s@d"}, {"filter_ap_domain", "x"}})));
}

TEST(CheckSeriesStep, RefusesStepsThatCannotWalkAndRangesWithTooManyBuckets) {
  // Fixes the zone so that the outcome cannot depend on the machine running the test.
  testsupport::ZoneScope zone("UTC");
  const int64_t day = 86400;
  // Without a step parameter the computed step is checked instead: 30 days at 21600 seconds make
  // 120 buckets.
  EXPECT_TRUE(CheckSeriesStep(ReadStepParam(Params({})), 0, 30 * day, 21600).ok());
  EXPECT_TRUE(CheckSeriesStep(ReadStepParam(Params({{"step", "60"}})), 0, day, 60).ok());
  EXPECT_TRUE(CheckSeriesStep(ReadStepParam(Params({{"step", "+60"}})), 0, day, 60).ok());
  EXPECT_TRUE(CheckSeriesStep(ReadStepParam(Params({{"step", "1"}})), 0, 100000, 1).ok());  // exactly the limit
  // The text is beyond 64 bits and is clamped to kMax. A step longer than the range is accepted,
  // as it cannot produce too many buckets.
  EXPECT_TRUE(CheckSeriesStep(ReadStepParam(Params({{"step", "99999999999999999999"}})), 0, day, kMax).ok());

  struct Case {
    std::string step;
    int64_t value;
    int64_t stop;
    std::string message;
  };
  // The check needs both the text and the number: "abc" and "15m" both read as 0, and the message
  // must quote what was sent. For the limit, 100001 seconds at step 1 is one bucket too many, and
  // 2592000 / 25 gives 103680.
  const Case refused[] = {
      {"0", 0, day, "parameter \"step\" must be a whole number of seconds above 0, not \"0\""},
      {"-900", -900, day, "parameter \"step\" must be a whole number of seconds above 0, not \"-900\""},
      {"abc", 0, day, "parameter \"step\" must be a whole number of seconds above 0, not \"abc\""},
      {"15m", 0, day, "parameter \"step\" must be a whole number of seconds above 0, not \"15m\""},
      {"1", 1, 100001, "parameter \"step\" = 1 cuts the range from 0 to 100001 into more than 100000 buckets"},
      {"25", 25, 30 * day, "parameter \"step\" = 25 cuts the range from 0 to 2592000 into more than 100000 buckets"},
  };
  for (const Case& c : refused) {
    absl::Status s = CheckSeriesStep(ReadStepParam(Params({{"step", c.step}})), 0, c.stop, c.value).status();
    EXPECT_EQ(s.code(), absl::StatusCode::kInvalidArgument) << c.step;
    EXPECT_EQ(s.message(), c.message);
  }
}

TEST(ChooseTitle, SeveralFiltersOrNoneGiveTheGeneralTitle) {
  // The titles stand in the order general, NAS, user, SSID and AP domain. Each has its own word,
  // so a mix-up of two members shows in the result.
  const SeriesTitles t = {"general", "nas", "user", "ssid", "ap"};
  struct Case {
    ParamsMap params;
    std::string title;
  };
  // An empty filter counts towards "several", so a user filter beside an empty NAS filter gives
  // the general title. A lone filter with an empty value gives it too, while role_domains changes
  // nothing.
  const Case cases[] = {
      {{}, "general"},
      {Params({{"filter_user", "u"}, {"filter_nas_ip", ""}}), "general"},
      {Params({{"filter_nas_ip", "10.%"}}), "nas"},
      {Params({{"filter_user", "u"}}), "user"},
      {Params({{"filter_ssid", "s@d"}}), "ssid"},
      {Params({{"filter_ap_domain", "x.y"}}), "ap"},
      {Params({{"filter_ap_domain", ""}}), "general"},
      {Params({{"role_domains", "a"}, {"filter_user", "u"}}), "user"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseTitle(c.params, t), c.title);
}

TEST(SplitSsidDomain, ExactlyOneAt) {
  struct Case {
    std::string text;
    std::string ssid, domain;
  };
  // Empty text means no SSID filter and is accepted without an "@". Otherwise either side of the
  // single "@" may be empty.
  const Case ok[] = {{"", "", ""}, {"Guest@a.b", "Guest", "a.b"}, {"Guest@", "Guest", ""}, {"@a.b", "", "a.b"}};
  for (const Case& c : ok) {
    absl::StatusOr<SsidAndDomain> got = SplitSsidDomain(c.text);
    ASSERT_TRUE(got.ok()) << c.text;
    EXPECT_EQ(got->ssid, c.ssid);
    EXPECT_EQ(got->domain, c.domain);
  }
  for (std::string bad : {"Guest", "a@b@c", "@@"}) {
    absl::StatusOr<SsidAndDomain> got = SplitSsidDomain(bad);
    ASSERT_FALSE(got.ok()) << bad;
    // The refused text is quoted unchanged, with no space before the bracket; the comparison is
    // exact.
    EXPECT_EQ(got.status().message(), "Illegal SSID format: " + bad + "(must be 'ssid@domain')");
  }
}

}  // namespace
}  // namespace server
