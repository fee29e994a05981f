// The forms of the data-access calls that the dashboard methods (GetRadiusCountValue,
// GetRadiusKeyValueDiagram) make, one per argument list. A form holds one operation of one dao;
// it names the request values that operation receives, in the order it receives them, both for
// the call's debug record (LogDashboardCall) and for the call itself: a row chooses its form,
// never what it logs and what it passes apart. The methods keep tables of forms, one row per
// action.
//
// Forms are constants; Fields and Call are pure apart from the query; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "dao/stat/StatDao.h"
#include "domains/column.h"
#include "logging/logging.h"
#include "server/dashboardRequest.h"

namespace server::dashboard {

// The column an operation measures, and the name its record shows it under: the traffic
// direction the request chose ("trafficType") or the session time ("field").
enum class Measure { kTraffic, kSessionTime };

// The fields of a call's record between the domain and the SSID category, and after it.
struct CallFields {
  logging::Fields middle;
  logging::Fields after;
};

// (start, end, domain, nasIP, ssidType)
template <class D, class R>
struct ByNas {
  using Dao = D;
  absl::StatusOr<R> (D::*op)(int64_t, int64_t, const std::string&, const std::string&, models::SsidType) const;

  CallFields Fields(const DashboardRequest& r) const { return {{{"nasIP", r.params.nasIP}}, {}}; }
  absl::StatusOr<R> Call(const D& dao, const DashboardRequest& r) const {
    return (dao.*op)(r.start, r.end, r.domain, r.params.nasIP, r.params.ssidType);
  }
};

// (start, end, domain, column, ssidType)
template <class D, class R>
struct ByColumn {
  using Dao = D;
  absl::StatusOr<R> (D::*op)(int64_t, int64_t, const std::string&, domains::Column, models::SsidType) const;
  Measure measure;

  CallFields Fields(const DashboardRequest& r) const;
  absl::StatusOr<R> Call(const D& dao, const DashboardRequest& r) const;
};

// (start, end, domain, nasIP, column, ssidType)
template <class D, class R>
struct ByNasColumn {
  using Dao = D;
  absl::StatusOr<R> (D::*op)(int64_t, int64_t, const std::string&, const std::string&, domains::Column,
                             models::SsidType) const;
  Measure measure;

  CallFields Fields(const DashboardRequest& r) const;
  absl::StatusOr<R> Call(const D& dao, const DashboardRequest& r) const;
};

// (start, end, domain, nasIP, ssidType, update): registrations when `update` is false, updates
// when true.
template <class D, class R>
struct ByNasUpdate {
  using Dao = D;
  absl::StatusOr<R> (D::*op)(int64_t, int64_t, const std::string&, const std::string&, models::SsidType,
                             bool) const;
  bool update;

  CallFields Fields(const DashboardRequest& r) const {
    return {{{"nasIP", r.params.nasIP}}, {{"update", update}}};
  }
  absl::StatusOr<R> Call(const D& dao, const DashboardRequest& r) const {
    return (dao.*op)(r.start, r.end, r.domain, r.params.nasIP, r.params.ssidType, update);
  }
};

// The registrations broken down by one column (GetRadstatUsersGroupBy): (start, end, domain,
// nasIP, column, ssidType, update). `name` is the column as its record shows it.
struct GroupBy {
  using Dao = dao::StatDao;
  dao::RadstatGroupColumn column;
  const char* name;
  bool update;

  CallFields Fields(const DashboardRequest& r) const {
    return {{{"nasIP", r.params.nasIP}, {"groupBy", name}}, {{"update", update}}};
  }
  absl::StatusOr<dao::RadstatUsersTotal> Call(const dao::StatDao& dao, const DashboardRequest& r) const {
    return dao.GetRadstatUsersGroupBy(r.start, r.end, r.domain, r.params.nasIP, column, r.params.ssidType, update);
  }
};

// (start, end, domain, ssidType, returnPeriod)
template <class D, class R>
struct ByReturnPeriod {
  using Dao = D;
  absl::StatusOr<R> (D::*op)(int64_t, int64_t, const std::string&, models::SsidType, int64_t) const;

  CallFields Fields(const DashboardRequest& r) const { return {{}, {{"returnPeriod", r.params.returnPeriod}}}; }
  absl::StatusOr<R> Call(const D& dao, const DashboardRequest& r) const {
    return (dao.*op)(r.start, r.end, r.domain, r.params.ssidType, r.params.returnPeriod);
  }
};

// (start, end, domain, nasIP, ssidType, returnPeriod)
template <class D, class R>
struct ByNasReturnPeriod {
  using Dao = D;
  absl::StatusOr<R> (D::*op)(int64_t, int64_t, const std::string&, const std::string&, models::SsidType,
                             int64_t) const;

  CallFields Fields(const DashboardRequest& r) const {
    return {{{"nasIP", r.params.nasIP}}, {{"returnPeriod", r.params.returnPeriod}}};
  }
  absl::StatusOr<R> Call(const D& dao, const DashboardRequest& r) const {
    return (dao.*op)(r.start, r.end, r.domain, r.params.nasIP, r.params.ssidType, r.params.returnPeriod);
  }
};

// The column a measure stands for in request `r`, and that column as the record shows it.
inline domains::Column MeasuredColumn(Measure m, const DashboardRequest& r) {
  return m == Measure::kTraffic ? r.params.traffic : domains::Column("acctsessiontime");
}
inline logging::Field MeasureField(Measure m, const DashboardRequest& r) {
  return {m == Measure::kTraffic ? "trafficType" : "field", MeasuredColumn(m, r).name()};
}

template <class D, class R>
CallFields ByColumn<D, R>::Fields(const DashboardRequest& r) const {
  return {{MeasureField(measure, r)}, {}};
}
template <class D, class R>
absl::StatusOr<R> ByColumn<D, R>::Call(const D& dao, const DashboardRequest& r) const {
  return (dao.*op)(r.start, r.end, r.domain, MeasuredColumn(measure, r), r.params.ssidType);
}

template <class D, class R>
CallFields ByNasColumn<D, R>::Fields(const DashboardRequest& r) const {
  return {{{"nasIP", r.params.nasIP}, MeasureField(measure, r)}, {}};
}
template <class D, class R>
absl::StatusOr<R> ByNasColumn<D, R>::Call(const D& dao, const DashboardRequest& r) const {
  return (dao.*op)(r.start, r.end, r.domain, r.params.nasIP, MeasuredColumn(measure, r), r.params.ssidType);
}

}  // namespace server::dashboard
