// The forms of the data-access calls that RetrieveTimeStatistic makes, one per argument list,
// and the request values they receive, read once. A form holds one operation of one dao (or one
// of the shapers that run their own series); it names the values that operation receives, in
// the order it receives them, both for the call's debug record and for the call itself: a row
// chooses its form, never what it logs and what it passes apart. A form that walks buckets
// (kWalksBuckets) receives the buckets the method walked once while checking the step, in
// place of the range and step. The method keeps a table of forms, one row per function.
//
// Forms are constants; Logged and Call are pure apart from the query and the shapers' own
// records; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/AcctDao.h"
#include "dao/utils/interval.h"
#include "logging/logging.h"
#include "server/timeStatisticRange.h"
#include "server/utils.h"
#include "statistic.pb.h"

namespace server::series {

// What a RetrieveTimeStatistic call may receive, read from its parameters once.
struct SeriesRequest {
  ParamsMap params;
  std::string nasIP;     // "filter_nas_ip"
  std::string apDomain;  // "filter_ap_domain"
  SsidType ssidType = 0;                                   // "client_type"
  dao::TrafficColumn traffic = dao::TrafficColumn::kOutput;  // "traffic_type": exactly "in" for input
  int64_t returnPeriod = 0;                                // "return_period_s"
  // "from" and "to" when both are given, else the last 30 days to the current quarter hour;
  // the step as given or computed from them (getStep).
  int64_t startDate = 0;
  int64_t stopDate = 0;
  StepParam givenStep;
  int64_t step = 0;
};
SeriesRequest ReadSeriesRequest(const FunctionParam& req);

// The fields of a call's record after startDate, stopDate, step and apDomain.
using Fields = std::optional<logging::Fields>;

// One of the per-user shapers (timeStatisticShapers.h), which log their own record: functions
// 1, 2 and 4 to 7.
struct Shaped {
  using Dao = dao::AcctDao;
  static constexpr bool kWalksBuckets = true;
  absl::StatusOr<StatisticResponse> (*shape)(const ParamsMap&, const dao::Buckets&, const dao::AcctDao&);

  Fields Logged(const SeriesRequest&) const { return std::nullopt; }
  absl::StatusOr<StatisticResponse> Call(const dao::AcctDao& dao, const SeriesRequest& q,
                                         const dao::Buckets& buckets) const {
    return shape(q.params, buckets, dao);
  }
};

// The common statistic (commonRadiusStat.h), one point at time 0: it reads its own period and
// walks no buckets, so the step is neither checked nor logged (and the buckets are none).
struct Common {
  using Dao = dao::AcctDao;
  static constexpr bool kWalksBuckets = false;

  Fields Logged(const SeriesRequest&) const { return std::nullopt; }
  absl::StatusOr<StatisticResponse> Call(const dao::AcctDao& dao, const SeriesRequest& q, const dao::Buckets&) const;
};

// The responses of the total series: their points as they come.
using Series = absl::StatusOr<std::vector<StatisticItemArray>>;
StatisticResponse SeriesResponse(std::vector<StatisticItemArray> series);
absl::StatusOr<StatisticResponse> FromSeries(Series series);

// (buckets, apDomain, nasIP, ssidType)
template <class D>
struct ByNas {
  using Dao = D;
  static constexpr bool kWalksBuckets = true;
  Series (D::*op)(const dao::Buckets&, const std::string&, const std::string&, models::SsidType) const;

  Fields Logged(const SeriesRequest& q) const { return logging::Fields{{"nasIP", q.nasIP}, {"ssidType", q.ssidType}}; }
  absl::StatusOr<StatisticResponse> Call(const D& dao, const SeriesRequest& q, const dao::Buckets& buckets) const {
    return FromSeries((dao.*op)(buckets, q.apDomain, q.nasIP, q.ssidType));
  }
};

// (buckets, apDomain, nasIP, ssidType, update)
template <class D>
struct ByNasUpdate {
  using Dao = D;
  static constexpr bool kWalksBuckets = true;
  Series (D::*op)(const dao::Buckets&, const std::string&, const std::string&, models::SsidType, bool) const;
  bool update;

  Fields Logged(const SeriesRequest& q) const {
    return logging::Fields{{"nasIP", q.nasIP}, {"ssidType", q.ssidType}, {"update", update}};
  }
  absl::StatusOr<StatisticResponse> Call(const D& dao, const SeriesRequest& q, const dao::Buckets& buckets) const {
    return FromSeries((dao.*op)(buckets, q.apDomain, q.nasIP, q.ssidType, update));
  }
};

// (buckets, apDomain, nasIP, traffic, ssidType)
template <class D>
struct ByNasTraffic {
  using Dao = D;
  static constexpr bool kWalksBuckets = true;
  Series (D::*op)(const dao::Buckets&, const std::string&, const std::string&, dao::TrafficColumn,
                  models::SsidType) const;

  Fields Logged(const SeriesRequest& q) const {
    return logging::Fields{
        {"nasIP", q.nasIP}, {"trafficType", dao::TrafficColumnName(q.traffic)}, {"ssidType", q.ssidType}};
  }
  absl::StatusOr<StatisticResponse> Call(const D& dao, const SeriesRequest& q, const dao::Buckets& buckets) const {
    return FromSeries((dao.*op)(buckets, q.apDomain, q.nasIP, q.traffic, q.ssidType));
  }
};

// (buckets, apDomain, ssidType, returnPeriod)
template <class D>
struct ByReturnPeriod {
  using Dao = D;
  static constexpr bool kWalksBuckets = true;
  Series (D::*op)(const dao::Buckets&, const std::string&, models::SsidType, int64_t) const;

  Fields Logged(const SeriesRequest& q) const {
    return logging::Fields{{"ssidType", q.ssidType}, {"returnPeriod", q.returnPeriod}};
  }
  absl::StatusOr<StatisticResponse> Call(const D& dao, const SeriesRequest& q, const dao::Buckets& buckets) const {
    return FromSeries((dao.*op)(buckets, q.apDomain, q.ssidType, q.returnPeriod));
  }
};

// (buckets, apDomain, ssidType, update)
template <class D>
struct ByUpdate {
  using Dao = D;
  static constexpr bool kWalksBuckets = true;
  Series (D::*op)(const dao::Buckets&, const std::string&, models::SsidType, bool) const;
  bool update;

  Fields Logged(const SeriesRequest& q) const {
    return logging::Fields{{"ssidType", q.ssidType}, {"update", update}};
  }
  absl::StatusOr<StatisticResponse> Call(const D& dao, const SeriesRequest& q, const dao::Buckets& buckets) const {
    return FromSeries((dao.*op)(buckets, q.apDomain, q.ssidType, update));
  }
};

}  // namespace server::series
