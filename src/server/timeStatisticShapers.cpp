#include "server/timeStatisticShapers.h"

#include <vector>

#include "absl/status/status.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_split.h"
#include "logging/logging.h"
#include "server/constants.h"
#include "server/timeStatisticRange.h"
#include "server/todayRequest.h"

namespace server {
namespace {

// The tables are filled by position, in the order general, nas, user, ssid, apDomain. All entries
// have the same type, so a swapped pair compiles and shows the wrong title.
constexpr SeriesTitles kSessionTimeTitles = {
    "zarvel.statistic.connection.time", "zarvel.statistic.connection.time.forip",
    "zarvel.statistic.connection.time.foruser", "zarvel.statistic.connection.time.forssid",
    "zarvel.statistic.connection.time.forapdomain"};
constexpr SeriesTitles kTrafficTitles = {"zarvel.statistic.traffic", "zarvel.statistic.traffic.forip",
                                         "zarvel.statistic.traffic.foruser", "zarvel.statistic.traffic.forssid",
                                         "zarvel.statistic.traffic.forapdomain"};
constexpr SeriesTitles kConnectionsTitles = {
    "zarvel.statistic.connections", "zarvel.statistic.connections.count.forip",
    "zarvel.statistic.connections.count.foruser", "zarvel.statistic.connections.count.forssid",
    "zarvel.statistic.connections.count.forapdomain"};
// The user entry here ends in "activityUser" where the other tables have "foruser", so the keys
// have to be spelled out and cannot be built from a common suffix.
constexpr SeriesTitles kUniqueClientTitles = {
    "zarvel.statistic.uniqueclient", "zarvel.statistic.uniqueclient.count.forip",
    "zarvel.statistic.uniqueclient.count.activityUser", "zarvel.statistic.uniqueclient.count.forssid",
    "zarvel.statistic.uniqueclient.count.forapdomain"};
constexpr SeriesTitles kUniqueMacTitles = {
    "zarvel.statistic.uniquemac", "zarvel.statistic.uniquemac.count.forip",
    "zarvel.statistic.uniquemac.count.foruser", "zarvel.statistic.uniquemac.count.forssid",
    "zarvel.statistic.uniquemac.count.forapdomain"};

// What every shaper reads from the request before it runs its series.
struct SeriesFilters {
  std::string userName;
  std::string ssid;
  // This is the part after "@" in "filter_ssid". The parameter "filter_ap_domain" is not read into
  // these filters; in this code it only influences the title.
  std::string domain;
  std::string nasIP;
  // Never empty: when "role_domains" is absent, SplitDomains still gives one empty name.
  std::vector<std::string> domains;
};

// A bad "filter_ssid" is logged here, so the shapers just pass the status on without a second
// record.
absl::StatusOr<SeriesFilters> ReadFilters(const ParamsMap& params) {
  SeriesFilters f;
  f.userName = ParamOf(params, "filter_user");
  f.nasIP = ParamOf(params, "filter_nas_ip");
  f.domains = SplitDomains(ParamOf(params, "role_domains"));
  absl::StatusOr<SsidAndDomain> ssid = SplitSsidDomain(ParamOf(params, "filter_ssid"));
  if (!ssid.ok()) {
    logging::Error("Problems with SSID", {{"err", ssid.status()}});
    return ssid.status();
  }
  f.ssid = std::move(ssid->ssid);
  f.domain = std::move(ssid->domain);
  return f;
}

logging::Fields RequestFields(const std::string& graphName, const dao::Buckets& buckets, const SeriesFilters& f) {
  return {{"graphName", graphName}, {"startDate", buckets.starttime}, {"stopDate", buckets.stoptime},
          {"step", buckets.step},     {"userName", f.userName},        {"domain", f.domain},
          {"ssid", f.ssid},           {"nasIP", f.nasIP}};
}

StatisticResponse Titled(const ParamsMap& params, const SeriesTitles& titles,
                         std::vector<StatisticItemArray> series) {
  StatisticResponse response;
  response.set_title(ChooseTitle(params, titles));
  for (StatisticItemArray& point : series) *response.add_array() = std::move(point);
  return response;
}

// The series operations of the one-item shapers share their arguments.
using OneItemSeries = absl::StatusOr<std::vector<StatisticItemArray>> (dao::AcctDao::*)(
    const std::string&, const dao::Buckets&, const std::string&, const std::string&, const std::string&,
    const std::string&, const std::vector<std::string>&) const;

absl::StatusOr<StatisticResponse> OneItemShaper(const ParamsMap& params, const dao::Buckets& buckets,
                                                const dao::AcctDao& acct, OneItemSeries series,
                                                const std::string& itemName, const SeriesTitles& titles) {
  absl::StatusOr<SeriesFilters> f = ReadFilters(params);
  if (!f.ok()) return f.status();
  logging::Fields fields = RequestFields(itemName, buckets, *f);
  fields.push_back({"domains", f->domains});
  logging::Debug(kSentRequestToDao, std::move(fields));
  absl::StatusOr<std::vector<StatisticItemArray>> points =
      (acct.*series)(itemName, buckets, f->userName, f->domain, f->ssid, f->nasIP, f->domains);
  if (!points.ok()) return points.status();
  return Titled(params, titles, *std::move(points));
}

}  // namespace

const char* ChooseTitle(const ParamsMap& params, const SeriesTitles& titles) {
  // This test counts parameters that are present, while the ones below need a value. An empty
  // "filter_user" sent along with "filter_ssid" set to "a@b" therefore gives the general title,
  // although just one filter has a value.
  if (isMultiSearch(params)) return titles.general;
  if (!ParamOf(params, "filter_nas_ip").empty()) return titles.nas;
  if (!ParamOf(params, "filter_user").empty()) return titles.user;
  if (!ParamOf(params, "filter_ssid").empty()) return titles.ssid;
  if (!ParamOf(params, "filter_ap_domain").empty()) return titles.apDomain;
  return titles.general;
}

absl::StatusOr<SsidAndDomain> SplitSsidDomain(const std::string& ssidDomain) {
  // Splitting an empty text gives one empty piece, which the count below would refuse, so an
  // absent filter has to be let through first.
  if (ssidDomain.empty()) return SsidAndDomain{};
  std::vector<std::string> pieces = absl::StrSplit(ssidDomain, '@');
  // Empty pieces count: "guest@" passes with an empty domain, while "guest" gives one piece and
  // "a@b@c" three, and both are refused.
  if (pieces.size() != 2) {
    return absl::UnknownError(absl::StrCat("Illegal SSID format: ", ssidDomain, "(must be 'ssid@domain')"));
  }
  return SsidAndDomain{std::move(pieces[0]), std::move(pieces[1])};
}

absl::StatusOr<StatisticResponse> sesTimeStat(const ParamsMap& params, const dao::Buckets& buckets,
                                              const dao::AcctDao& acct) {
  return OneItemShaper(params, buckets, acct, &dao::AcctDao::GetSessionTimeStat,
                       "zarvel.statistic.sestime.column", kSessionTimeTitles);
}

absl::StatusOr<StatisticResponse> trafficStat(const ParamsMap& params, const dao::Buckets& buckets,
                                              const dao::AcctDao& acct, bool forDashboard) {
  const std::string inName = forDashboard ? "zarvel.statistic.traffic.input.column.short"
                                          : "zarvel.statistic.traffic.input.column";
  const std::string outName = forDashboard ? "zarvel.statistic.traffic.output.column.short"
                                           : "zarvel.statistic.traffic.output.column";
  absl::StatusOr<SeriesFilters> f = ReadFilters(params);
  if (!f.ok()) return f.status();
  logging::Fields fields = RequestFields(inName, buckets, *f);
  fields.push_back({"forDashboard", forDashboard});
  fields.push_back({"domains", f->domains});
  logging::Debug(kSentRequestToDao, std::move(fields));
  absl::StatusOr<std::vector<StatisticItemArray>> points =
      acct.GetTrafficStat(inName, outName, buckets, f->userName, f->domain, f->ssid, f->nasIP, f->domains,
                          forDashboard);
  if (!points.ok()) return points.status();
  return Titled(params, kTrafficTitles, *std::move(points));
}

absl::StatusOr<StatisticResponse> userStat(const ParamsMap& params, const dao::Buckets& buckets,
                                           const dao::AcctDao& acct) {
  return OneItemShaper(params, buckets, acct, &dao::AcctDao::GetUserStat,
                       "zarvel.statistic.connections.column", kConnectionsTitles);
}

absl::StatusOr<StatisticResponse> userPresentStat(const ParamsMap& params, const dao::Buckets& buckets,
                                                  const dao::AcctDao& acct) {
  return OneItemShaper(params, buckets, acct, &dao::AcctDao::GetUserPresentStat,
                       "zarvel.statistic.users.column", kUniqueClientTitles);
}

absl::StatusOr<StatisticResponse> clientsPresentStat(const ParamsMap& params, const dao::Buckets& buckets,
                                                     const dao::AcctDao& acct) {
  return OneItemShaper(params, buckets, acct, &dao::AcctDao::GetClientsPresentStat,
                       "zarvel.statistic.devices.column", kUniqueMacTitles);
}

}  // namespace server
