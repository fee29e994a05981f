// The dispatch tables of the methods that choose their data-access call by the request's action
// or function: one row per supported value, and a value without a row is answered "unsupported
// action". Each method's file holds its table; they are declared here so that a test can hold
// them against the wire enums.
//
// Constants built before main; safe from any thread.
#pragma once

#include <span>
#include <variant>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "dao/stat/StatDao.h"
#include "server/dashboardCalls.h"
#include "server/timeStatisticCalls.h"
#include "statistic.pb.h"

namespace server {

// GetRadiusCountValue: one figure.
using CountValueCall =
    std::variant<dashboard::ByNas<dao::AcctDao, double>, dashboard::ByNasReturnPeriod<dao::MixedDao, double>,
                 dashboard::ByColumn<dao::AcctDao, double>, dashboard::ByNasColumn<dao::AcctDao, double>,
                 dashboard::ByReturnPeriod<dao::AcctDao, double>, dashboard::ByReturnPeriod<dao::MixedDao, double>>;
struct CountValueRow {
  ApDomainTimeActionValue::Action action;
  CountValueCall call;
};
std::span<const CountValueRow> CountValueRows();

// GetRadiusKeyValueDiagram: items, and for a breakdown also the count of all rows.
using DiagramItems = std::vector<ItemGraphSingle>;
using DiagramCall =
    std::variant<dashboard::ByNas<dao::AcctDao, DiagramItems>, dashboard::ByNasUpdate<dao::StatDao, DiagramItems>,
                 dashboard::GroupBy, dashboard::ByColumn<dao::AcctDao, DiagramItems>,
                 dashboard::ByNasColumn<dao::AcctDao, DiagramItems>,
                 dashboard::ByReturnPeriod<dao::MixedDao, DiagramItems>>;
struct DiagramRow {
  ApDomainTimeActionDiagram::Action action;
  DiagramCall call;
};
std::span<const DiagramRow> DiagramRows();

// RetrieveTimeStatistic: a series, or the common statistic as one point.
using TimeStatisticCall =
    std::variant<series::Shaped, series::Common, series::ByNas<dao::AcctDao>, series::ByNasUpdate<dao::StatDao>,
                 series::ByNasTraffic<dao::AcctDao>, series::ByReturnPeriod<dao::MixedDao>,
                 series::ByUpdate<dao::StatDao>>;
struct TimeStatisticRow {
  FunctionParam::Function action;
  TimeStatisticCall call;
};
std::span<const TimeStatisticRow> TimeStatisticRows();

// The row of `value` in `rows`, or null.
template <class Row>
const Row* FindRow(std::span<const Row> rows, int value) {
  for (const Row& row : rows) {
    if (row.action == value) return &row;
  }
  return nullptr;
}

}  // namespace server
