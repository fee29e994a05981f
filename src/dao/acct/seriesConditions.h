// The SQL of the time series over radacct, in one place: their conditions, the queries of the
// per-bucket form and the pieces of the one-statement form (seriesWalk.h runs both). Pure;
// safe from any thread. Every text here is fixed text of the code; request values only ever
// become bound values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "dao/utils/sql.h"
#include "domains/column.h"
#include "models/ssidType.h"

namespace dao {

// A WHERE text whose two first placeholders take a range of session starts, the same for every
// row of a bucket, followed by conditions that hold for the whole series.
struct SeriesFilter {
  // " where ..." with the two placeholders of the range.
  SqlLiteral<2> range;
  // The second placeholder takes the last second of the range (its end minus one) rather than
  // its end.
  bool inclusiveStop = false;
  Sql conditions;

  // The filter of the starts from `start` up to `stop` (excluded).
  Sql For(int64_t start, int64_t stop) const;
};

// ---- Conditions ----

// The per-user series: " where  acctstarttime between ? and ? " (both ends inclusive), the
// optional user, domain, SSID and NAS filters, the caller's role domains when no domain is
// named, then `ending`.
SeriesFilter accountingSeriesFilter(std::string_view username, std::string_view domain, std::string_view ssid,
                                    std::string_view nasIP, const std::vector<std::string>& roleDomains,
                                    const Sql& ending);

// The filter tail of the dashboard totals: " and " with the SSID-type condition, then the
// nested access-point domain clause when `apDomain` is not empty, then the NAS pattern when
// `nasIP` is not empty; with the values of the last two.
Sql totalsFilterTail(std::string_view apDomain, std::string_view nasIP, models::SsidType ssidtype);

// The sessions and traffic totals: " where acctstarttime>=? and acctstarttime<? " and `tail`.
SeriesFilter totalsSeriesFilter(Sql tail);

// The common statistic's condition: " where <timeColumn> between ? and ? " and the role domains
// when they give a clause; values: start, stop, then the domain values.
Sql commonStatisticFilter(domains::Column timeColumn, int64_t starttime, int64_t stoptime,
                          const std::vector<std::string>& domainsArray);

// ---- The per-bucket form: one query per bucket [start, stop) ----

// Sessions started in the bucket.
Sql TotalSessionsBucketQuery(const SeriesFilter& filter, int64_t start, int64_t stop);
// The sum of `column` over the sessions started in the bucket.
Sql TotalTrafficBucketQuery(domains::Column column, const SeriesFilter& filter, int64_t start, int64_t stop);
// Devices online in the bucket: sessions started from `lookBackFrom` to the bucket's end that
// stopped after its start.
Sql OnlineUsersBucketQuery(const Sql& tail, int64_t lookBackFrom, int64_t start, int64_t stop);

// ---- The one-statement form ----

// An expression with what it needs in the statement's WITH clause (empty: nothing), which
// precedes the expression and its values.
struct NamedExpression {
  Sql with;
  Sql expression;
};

// "with <the expressions' WITH parts> " (or nothing when none has one), then `statement`.
Sql WithClause(const std::vector<const NamedExpression*>& parts, const Sql& statement);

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
NamedExpression PointsNotAfter(const Sql& x, domains::Column name, const std::vector<int64_t>& points,
                               bool anyTime);

// A series by session start in one statement:
//   "select <bucket> as bucket, " aggregates " from radacct" filter " group by bucket"
// with the filter over the starts from `lowest` up to `highest` (excluded), and `groupBy`
// after the bucket when not empty, for a statement with several rows per bucket.
struct StartTimeQuery {
  Sql aggregates;
  SeriesFilter filter;
  Sql groupBy = {};
};

// The statement of `query`: each row's bucket is the number of `bounds` (ascending, at least
// one) not after its start (PointsNotAfter).
Sql StartTimeStatement(const std::vector<int64_t>& bounds, int64_t lowest, int64_t highest,
                       const StartTimeQuery& query);

// The online devices of every bucket in one statement: each session counts in every bucket it
// overlaps, under the per-bucket condition of OnlineUsersBucketQuery. `buckets` must not be
// empty and the last must stop after 0.
Sql OnlineUsersStatement(const std::vector<Bucket>& buckets, int64_t lookBackFrom, const Sql& tail);

}  // namespace dao
