// The WHERE texts of the time series over radacct, with their bound values. Pure; safe from any
// thread. Every text here is built from fixed fragments; request values only ever become bound
// values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "domains/column.h"
#include "models/ssidType.h"

namespace dao {

// The per-user series: " where  acctstarttime between ? and ? ", the optional user, domain,
// SSID and NAS filters, the caller's role domains when no domain is named, then `ending`.
// `values` holds the filter values only; a bucket's query binds its start and its end minus one
// second before them (BucketValues).
AccountingFilter accountingSeriesFilter(std::string_view username, std::string_view domain,
                                        std::string_view ssid, std::string_view nasIP,
                                        const std::vector<std::string>& roleDomains,
                                        std::string_view ending);

// The values of one bucket of an accounting series: start, stop - 1 (both ends inclusive), then
// the filter's values.
db::BoundValues BucketValues(int64_t start, int64_t stop, const db::BoundValues& filterValues);

// The filter tail of the dashboard totals: " and " with the SSID-type condition, then the
// nested access-point domain clause when `apDomain` is not empty, then the NAS pattern when
// `nasIP` is not empty; with the values of the last two.
AccountingFilter totalsFilterTail(std::string_view apDomain, std::string_view nasIP, models::SsidType ssidtype);

// The common statistic's condition: " where <timeColumn> between ? and ? " and the role domains
// when they give a clause; values: start, stop, then the domain values.
AccountingFilter commonStatisticFilter(domains::Column timeColumn, int64_t starttime, int64_t stoptime,
                                       const std::vector<std::string>& domainsArray);

}  // namespace dao
