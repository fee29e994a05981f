#include "protocol/grpc/requestRanges.h"

#include <limits>

#include "server/decimalParam.h"
#include "server/sessionWindow.h"
#include "server/utils.h"
#include "statistic.pb.h"

namespace protocol::grpc {
namespace {

using RangeEnd = std::optional<int64_t>;

constexpr RangeEnd kFollowsClock = std::nullopt;
// An answer that no time changes (the version).
constexpr RangeEnd kTimeless = std::numeric_limits<int64_t>::min();

// The table entry of a method whose request is a Req.
template <class Req>
RangeEndOf Of(RangeEnd (*end)(const Req& request, int64_t now)) {
  return [end](const google::protobuf::Message& request, int64_t now) -> RangeEnd {
    const Req* typed = dynamic_cast<const Req*>(&request);
    return typed == nullptr ? kFollowsClock : end(*typed, now);
  };
}

// A window whose absent bound (0) makes it the last calendar month up to now.
RangeEnd MonthUpToNowWhenOpen(int64_t start, int64_t end) {
  return start == 0 || end == 0 ? kFollowsClock : RangeEnd(end);
}

// A window whose end, when not above 0, leaves the range open.
RangeEnd OpenWhenNotPositive(int64_t end) { return end > 0 ? RangeEnd(end) : kFollowsClock; }

// The session listings' window: without any bound, the 30 days up to now.
RangeEnd SessionWindow(int64_t start, int64_t end, int64_t now) {
  if (start == 0 && end == 0) return kFollowsClock;
  server::defaultSessionWindow(start, end, now);
  return end;
}

// "from" and "to" together, else the 30 days up to the current quarter hour.
RangeEnd TimeStatistic(const FunctionParam& r, int64_t) {
  const server::ParamsMap params = server::getParamsAsMap(r.params());
  const std::string from = server::ParamOf(params, "from");
  const std::string to = server::ParamOf(params, "to");
  if (from.empty() || to.empty()) return kFollowsClock;
  return server::DecimalOrZero(to);
}

// The dashboard methods and the per-entity windows of the same rule.
template <class Req>
RangeEnd Window(const Req& r, int64_t) {
  return MonthUpToNowWhenOpen(r.timestart(), r.timeend());
}

template <class Req>
RangeEnd OpenEndedWindow(const Req& r, int64_t) {
  return OpenWhenNotPositive(r.timeend());
}

template <class Req>
RangeEnd Sessions(const Req& r, int64_t now) {
  return SessionWindow(r.starttime().seconds(), r.endtime().seconds(), now);
}

template <class Req>
RangeEnd Today(const Req&, int64_t) {
  return kFollowsClock;
}

RangeEnd Version(const google::protobuf::Empty&, int64_t) { return kTimeless; }

}  // namespace

const std::map<std::string, RangeEndOf, std::less<>>& RequestRangeEnds() {
  static const auto* const table = new std::map<std::string, RangeEndOf, std::less<>>{
      {"GetRadiusCountValue", Of(&Window<ApDomainTimeActionValue>)},
      {"GetRadiusKeyValueDiagram", Of(&Window<ApDomainTimeActionDiagram>)},
      {"RetrieveTimeStatistic", Of(&TimeStatistic)},
      {"RetrieveAPDomainTimeStatistics", Of(&Window<DomainTreeWithSsid>)},
      {"RetrieveApTimeStatistics", Of(&Window<DomainTimeSsid>)},
      {"RetrieveGuestStatistics", Of(&Today<Ssid>)},
      {"RetrieveRadiusSSIDGroupStatistics", Of(&OpenEndedWindow<DomainTime>)},
      {"RetrieveRadiusUserAccountsTimeStatistics", Of(&Window<UserDomainTimePage>)},
      {"RetrieveTodayUsersCount", Of(&Today<SsidDomain>)},
      {"RetrieveTodayTraffic", Of(&Today<SsidDomain>)},
      {"RetrieveRadiusUserAccountTimeStatistics", Of(&Window<UserDomain>)},
      {"GetTopActiveUsers", Of(&OpenEndedWindow<DomainWithCategory>)},
      {"RetrieveUserSessions", Of(&Sessions<UserSessionRequest>)},
      {"RetrieveDomainSsidTypeStatistic", Of(&Sessions<DomainSsidTypeStatRequest>)},
      {"GetVersion", Of(&Version)},
  };
  return *table;
}

bool IsLiveRequest(std::string_view method, const google::protobuf::Message& request, int64_t now) {
  const auto& table = RequestRangeEnds();
  auto entry = table.find(method);
  if (entry == table.end()) return true;
  const RangeEnd end = entry->second(request, now);
  return !end.has_value() || *end > now;
}

}  // namespace protocol::grpc
