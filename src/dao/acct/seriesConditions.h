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

// A piece of SQL text with the values of its "?" placeholders, in order, and what it needs in
// the statement's WITH clause (empty: nothing), which precedes it and its values.
struct SqlPiece {
  std::string with;
  db::BoundValues withValues;
  std::string text;
  db::BoundValues values;
};

// "with <the pieces' WITH parts> " (or nothing when none has one), then `statement`; the values
// of those parts first, then `values`.
SqlPiece WithClause(const std::vector<const SqlPiece*>& pieces, std::string statement, db::BoundValues values);

// How many of `points` (ascending, repeats allowed) are not after the Int64 expression `x`, as
// a ClickHouse expression that costs a few operations per row: an arithmetic guess of the
// position (dao/utils/interval.h), corrected by at most its drift in comparisons with the
// points themselves. On a regular grid the guess is exact and the points are not sent at all;
// otherwise they travel as one text value, differences after the first number, that a scalar
// subquery turns into an array once per statement. `name` keeps the aliases of two such pieces
// in one statement apart. With `anyTime` false the statement must only ask about
// points.front() <= x < points.back() (its WHERE says so); with true, any x. `points` must stay
// far from the int64 limits and hold at least one point. The statement must be assembled with
// WithClause.
SqlPiece PointsNotAfter(std::string_view x, std::string_view name, const std::vector<int64_t>& points, bool anyTime);

// The common statistic's condition: " where <timeColumn> between ? and ? " and the role domains
// when they give a clause; values: start, stop, then the domain values.
AccountingFilter commonStatisticFilter(domains::Column timeColumn, int64_t starttime, int64_t stoptime,
                                       const std::vector<std::string>& domainsArray);

}  // namespace dao
