// The per-user series of RetrieveTimeStatistic (functions 1, 2, 4 to 7): each reads the filter
// parameters, runs its series on the accounting dao and gives the response the title that names
// the filter in use. Pure apart from the query and logging; safe from any thread.
#pragma once

#include <cstdint>

#include "absl/status/statusor.h"
#include "dao/acct/AcctDao.h"
#include "dao/utils/interval.h"
#include "server/utils.h"
#include "statistic.pb.h"

namespace server {

// Each series has one point per bucket of `buckets`; the record sent before it names the
// walk's range and step.
absl::StatusOr<StatisticResponse> sesTimeStat(const ParamsMap& params, const dao::Buckets& buckets,
                                              const dao::AcctDao& acct);
absl::StatusOr<StatisticResponse> trafficStat(const ParamsMap& params, const dao::Buckets& buckets,
                                              const dao::AcctDao& acct, bool forDashboard);
absl::StatusOr<StatisticResponse> userStat(const ParamsMap& params, const dao::Buckets& buckets,
                                           const dao::AcctDao& acct);
absl::StatusOr<StatisticResponse> userPresentStat(const ParamsMap& params, const dao::Buckets& buckets,
                                                  const dao::AcctDao& acct);
absl::StatusOr<StatisticResponse> clientsPresentStat(const ParamsMap& params, const dao::Buckets& buckets,
                                                     const dao::AcctDao& acct);

// The titles of one shaper: general (several filters or none), then one per filter.
struct SeriesTitles {
  const char* general;
  const char* nas;
  const char* user;
  const char* ssid;
  const char* apDomain;
};
// The general title when isMultiSearch holds; else the title of the first of "filter_nas_ip",
// "filter_user", "filter_ssid", "filter_ap_domain" with a non-empty value; else the general one.
const char* ChooseTitle(const ParamsMap& params, const SeriesTitles& titles);

// The SSID and its domain from "ssid@domain"; an error for any other number of "@" than one.
// The empty text gives two empty texts.
struct SsidAndDomain {
  std::string ssid;
  std::string domain;
};
absl::StatusOr<SsidAndDomain> SplitSsidDomain(const std::string& ssidDomain);

}  // namespace server
