// Which requests are live (their answer may still change) and which cover time already past.
#include "protocol/grpc/requestRanges.h"

#include <string>

#include "gtest/gtest.h"
#include "protocol/grpc/sharedAnswers.h"
#include "protocol/grpc/statisticsMethods.h"
#include "statistic.pb.h"

namespace protocol::grpc {
namespace {

// A fixed time that is passed to IsLiveRequest, so the results do not depend on the day the test
// runs.
constexpr int64_t kNow = 1760000000;
constexpr int64_t kDay = 86400;

TEST(RequestRanges, EveryMethodHasItsEntry) {
// Expands the shared method list into an array of names, so a method added to that list without a
// range entry fails here without the test being edited.
#define ZARVEL_NAME(NAME, REQ, RESP) #NAME,
  const char* const methods[] = {ZARVEL_STATISTICS_METHODS(ZARVEL_NAME)};
#undef ZARVEL_NAME
  for (const char* method : methods) EXPECT_TRUE(RequestRangeEnds().contains(method)) << method;
  // With every listed method found above, an equal size also rules out entries for methods that
  // are no longer in the list.
  EXPECT_EQ(RequestRangeEnds().size(), std::size(methods));
}

// Serves the request types that carry their range as plain numbers in timestart and timeend.
template <class Req>
Req Window(int64_t start, int64_t end) {
  Req r;
  r.set_timestart(start);
  r.set_timeend(end);
  return r;
}

// For requests whose range is held in nested messages. Taking the mutable field creates the
// message, so a 0 here is a timestamp that is present with zero seconds, not one left out.
template <class Req>
Req Sessions(int64_t start, int64_t end) {
  Req r;
  r.mutable_starttime()->set_seconds(start);
  r.mutable_endtime()->set_seconds(end);
  return r;
}

// A null pointer leaves the parameter out altogether, which lets the cases give only one end of
// the range.
FunctionParam Series(const char* from, const char* to) {
  FunctionParam r;
  r.set_function(FunctionParam::TRAFFIC_RADIUS_STAT);
  if (from != nullptr) {
    Parameter* p = r.add_params();
    p->set_name("from");
    p->set_value(from);
  }
  if (to != nullptr) {
    Parameter* p = r.add_params();
    p->set_name("to");
    p->set_value(to);
  }
  return r;
}

TEST(RequestRanges, LiveWhenTheRangeFollowsTheClockOrEndsAfterNow) {
  const std::string past = std::to_string(kNow - kDay);
  const std::string earlier = std::to_string(kNow - 30 * kDay);
  struct Case {
    const char* method;
    std::shared_ptr<google::protobuf::Message> request;
    bool live;
  };
  // Moves a request of any type into a shared_ptr of its own type, which then converts to the
  // common Message pointer, so one table can hold them all.
  auto of = [](auto r) { return std::make_shared<decltype(r)>(std::move(r)); };
  // The same numbers mean different things by method: a start of 0 with a past end is live for
  // GetRadiusKeyValueDiagram but not for GetTopActiveUsers. Ending exactly at kNow is not live,
  // while kNow + 1 is. A session start 60 days back ends 30 days ago and is past; one 10 days back
  // ends 20 days ahead and is live. An unknown method counts as live.
  const Case cases[] = {
      {"RetrieveTodayTraffic", of(SsidDomain()), true},
      {"RetrieveTodayUsersCount", of(SsidDomain()), true},
      {"RetrieveGuestStatistics", of(Ssid()), true},
      {"GetVersion", of(google::protobuf::Empty()), false},
      {"GetRadiusCountValue", of(Window<ApDomainTimeActionValue>(kNow - 2 * kDay, kNow - kDay)), false},
      {"GetRadiusCountValue", of(Window<ApDomainTimeActionValue>(kNow - kDay, kNow + kDay)), true},
      {"GetRadiusKeyValueDiagram", of(Window<ApDomainTimeActionDiagram>(0, kNow - kDay)), true},  // last month
      {"GetRadiusKeyValueDiagram", of(Window<ApDomainTimeActionDiagram>(kNow - 2 * kDay, 0)), true},
      {"RetrieveAPDomainTimeStatistics", of(Window<DomainTreeWithSsid>(kNow - 2 * kDay, kNow - kDay)), false},
      {"RetrieveApTimeStatistics", of(Window<DomainTimeSsid>(kNow - 2 * kDay, kNow + 1)), true},
      {"RetrieveRadiusUserAccountTimeStatistics", of(Window<UserDomain>(1, kNow)), false},  // ends now, not after
      {"RetrieveRadiusUserAccountsTimeStatistics", of(Window<UserDomainTimePage>(0, 0)), true},
      // An end of 0 leaves these windows open.
      {"GetTopActiveUsers", of(Window<DomainWithCategory>(kNow - kDay, 0)), true},
      {"GetTopActiveUsers", of(Window<DomainWithCategory>(0, kNow - kDay)), false},
      {"RetrieveRadiusSSIDGroupStatistics", of(Window<DomainTime>(kNow - 2 * kDay, -1)), true},
      {"RetrieveRadiusSSIDGroupStatistics", of(Window<DomainTime>(kNow - 2 * kDay, kNow - kDay)), false},
      // The series: "from" and "to" together, else the last 30 days.
      {"RetrieveTimeStatistic", of(Series(earlier.c_str(), past.c_str())), false},
      {"RetrieveTimeStatistic", of(Series(nullptr, past.c_str())), true},
      {"RetrieveTimeStatistic", of(Series(earlier.c_str(), nullptr)), true},
      // Session windows: a start alone covers the 30 days after it.
      {"RetrieveUserSessions", of(Sessions<UserSessionRequest>(0, 0)), true},
      {"RetrieveUserSessions", of(Sessions<UserSessionRequest>(kNow - 60 * kDay, 0)), false},
      {"RetrieveUserSessions", of(Sessions<UserSessionRequest>(kNow - 10 * kDay, 0)), true},
      {"RetrieveDomainSsidTypeStatistic", of(Sessions<DomainSsidTypeStatRequest>(0, kNow - kDay)), false},
      {"RetrieveDomainSsidTypeStatistic", of(Sessions<DomainSsidTypeStatRequest>(0, kNow + kDay)), true},
      {"NoSuchMethod", of(google::protobuf::Empty()), true},
  };
  for (const Case& c : cases) {
    // The method and the request are printed on failure, because several rows share a method name.
    EXPECT_EQ(IsLiveRequest(c.method, *c.request, kNow), c.live) << c.method << " " << c.request->ShortDebugString();
  }
}

TEST(AnswerKey, SameMethodAndBytesOnly) {
  SsidDomain a;
  a.set_ssid("guest");
  a.set_domain("city.net");
  // Separate objects with equal fields must give equal keys, so the key depends on content and not
  // on which object is passed. Method and content both count: changing either gives another key.
  SsidDomain same = a;
  SsidDomain other = a;
  other.set_domain("town.net");
  EXPECT_EQ(AnswerKey("RetrieveTodayTraffic", a), AnswerKey("RetrieveTodayTraffic", same));
  EXPECT_NE(AnswerKey("RetrieveTodayTraffic", a), AnswerKey("RetrieveTodayUsersCount", a));
  EXPECT_NE(AnswerKey("RetrieveTodayTraffic", a), AnswerKey("RetrieveTodayTraffic", other));
  // A field at its default is not on the wire: an empty SSID and no SSID are the same request.
  SsidDomain empty;
  SsidDomain emptySsid;
  emptySsid.set_ssid("");
  EXPECT_EQ(AnswerKey("RetrieveTodayTraffic", empty), AnswerKey("RetrieveTodayTraffic", emptySsid));
}

}  // namespace
}  // namespace protocol::grpc
