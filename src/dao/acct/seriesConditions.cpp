#include "dao/acct/seriesConditions.h"

#include <algorithm>

#include "absl/strings/str_cat.h"
#include "dao/acct/seriesWalk.h"
#include "dao/acct/sqlWhere.h"
#include "dao/stat/ssidTypeFilter.h"
#include "dao/utils/interval.h"
#include "domains/domainsUtils.h"

namespace dao {
namespace {

// The points padded for the corrections of a guess that may be `drift` off: drift - 1 points
// below the first and drift at the last, so that no comparison reads past the array and every
// padding point compares as "outside": the statement never asks below the first point nor at
// the last. Written as the first number and then the differences, all small.
std::string PaddedPointsText(const std::vector<int64_t>& points, int64_t drift) {
  std::vector<int64_t> padded(static_cast<size_t>(drift - 1), points.front() - 1);
  padded.insert(padded.end(), points.begin(), points.end());
  padded.insert(padded.end(), static_cast<size_t>(drift), points.back());
  std::string text = absl::StrCat(padded.front());
  for (size_t i = 1; i < padded.size(); ++i) absl::StrAppend(&text, ",", padded[i] - padded[i - 1]);
  return text;
}

}  // namespace

Sql SeriesFilter::For(int64_t start, int64_t stop) const {
  Sql sql = Sql::Of(range, start, inclusiveStop ? stop - 1 : stop);
  sql.Append(conditions);
  return sql;
}

// ---- Conditions ----

SeriesFilter accountingSeriesFilter(std::string_view username, std::string_view domain, std::string_view ssid,
                                    std::string_view nasIP, const std::vector<std::string>& roleDomains,
                                    const Sql& ending) {
  SeriesFilter filter{.range = " where  acctstarttime between ? and ? ", .inclusiveStop = true, .conditions = {}};
  appendSQLWhere(filter.conditions, username, domain, ssid, nasIP, "");
  // A named domain is narrower than any role: it replaces the role's domains.
  if (domain.empty() && !roleDomains.empty()) {
    const Sql clause = domains::DomainsCondition("domain", roleDomains);
    if (!clause.empty()) filter.conditions.Add(" and ").Append(clause);
  }
  filter.conditions.Append(ending);
  return filter;
}

Sql totalsFilterTail(std::string_view apDomain, std::string_view nasIP, models::SsidType ssidtype) {
  Sql tail(" and ");
  tail.Append(getSsidTypeFilter(ssidtype, false));
  if (!apDomain.empty()) tail.Add(" and ").Append(domains::NestedDomainCondition(apDomain, "acctapdomain"));
  if (!nasIP.empty()) tail.Add(" and nasipaddress like ? ", std::string(nasIP));
  return tail;
}

SeriesFilter totalsSeriesFilter(Sql tail) {
  return {.range = " where acctstarttime>=? and acctstarttime<? ", .inclusiveStop = false,
          .conditions = std::move(tail)};
}

Sql commonStatisticFilter(domains::Column timeColumn, int64_t starttime, int64_t stoptime,
                          const std::vector<std::string>& domainsArray) {
  Sql filter(" where ");
  filter.AddName(timeColumn).Add(" between ? and ? ", starttime, stoptime);
  if (!domainsArray.empty()) {
    const Sql clause = domains::DomainsCondition("domain", domainsArray);
    if (!clause.empty()) filter.Add(" and ").Append(clause);
  }
  return filter;
}

// ---- The per-bucket form ----

Sql TotalSessionsBucketQuery(const SeriesFilter& filter, int64_t start, int64_t stop) {
  Sql sql("select count() from radacct");
  return sql.Append(filter.For(start, stop));
}

Sql TotalTrafficBucketQuery(domains::Column column, const SeriesFilter& filter, int64_t start, int64_t stop) {
  Sql sql("select SUM(");
  return sql.AddName(column).Add(") from radacct").Append(filter.For(start, stop));
}

Sql OnlineUsersBucketQuery(const Sql& tail, int64_t lookBackFrom, int64_t start, int64_t stop) {
  Sql sql = Sql::Of(
      "select uniq(callingstationid) from radacct where (acctstarttime >= ? and acctstarttime < ?) and "
      "acctstoptime > ? ",
      lookBackFrom, stop, start);
  return sql.Append(tail);
}

// ---- The one-statement form ----

Sql WithClause(const std::vector<const NamedExpression*>& parts, const Sql& statement) {
  Sql out;
  for (const NamedExpression* p : parts) {
    if (p->with.empty()) continue;
    if (out.empty()) {
      out.Add("with ");
    } else {
      out.Add(", ");
    }
    out.Append(p->with);
  }
  if (!out.empty()) out.Add(" ");
  return out.Append(statement);
}

NamedExpression PointsNotAfter(const Sql& x, domains::Column name, const std::vector<int64_t>& points,
                               bool anyTime) {
  // A single point has no interval; a repeated one gives an empty interval and the same count.
  const IndexGuess guess = FitIndexGuess(points.size() > 1 ? points : std::vector<int64_t>{points[0], points[0]});
  NamedExpression piece;
  Sql& e = piece.expression;
  if (anyTime) {
    e.Add("multiIf(").Append(x).Add(" < ?, 0, ", points.front());
    e.Append(x).Add(" >= ?, ?, ", points.back(), static_cast<int64_t>(points.size()));
  }
  Sql guessed("greatest(least(intDiv(");
  guessed.Append(x).Add(" - ?, ?) + 1, ?), 1)", guess.origin, guess.width, guess.last);
  if (guess.drift == 0) {
    e.Append(guessed);
  } else {
    // One scalar subquery per statement: each mention of a large constant array costs the
    // server time to analyse, so the points are named once and the comparisons use the name.
    piece.with.Add("(select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS ",
                   PaddedPointsText(points, guess.drift));
    piece.with.AddName(name).Add("_points");
    e.Add("((").Append(guessed).Add(") AS ").AddName(name).Add("_guess)");
    // Interval n of the guess starts at point n, which sits at drift - 1 + n in the padded array.
    for (int64_t j = 1; j <= guess.drift; ++j) {
      e.Add(" + (").AddName(name).Add("_points[").AddName(name).Add("_guess + ?] <= ", guess.drift - 1 + j);
      e.Append(x).Add(")");
    }
    for (int64_t j = 0; j < guess.drift; ++j) {
      e.Add(" - (").AddName(name).Add("_points[").AddName(name).Add("_guess + ?] > ", guess.drift - 1 - j);
      e.Append(x).Add(")");
    }
  }
  if (anyTime) e.Add(")");
  return piece;
}

Sql StartTimeStatement(const std::vector<int64_t>& bounds, int64_t lowest, int64_t highest,
                       const StartTimeQuery& query) {
  const NamedExpression bucket = PointsNotAfter(Sql("toInt64(acctstarttime)"), "start", bounds, false);
  Sql statement("select ");
  statement.Append(bucket.expression).Add(" as bucket, ").Append(query.aggregates).Add(" from radacct");
  statement.Append(query.filter.For(lowest, highest)).Add(" group by bucket");
  if (!query.groupBy.empty()) statement.Add(", ").Append(query.groupBy);
  return WithClause({&bucket}, statement);
}

Sql OnlineUsersStatement(const std::vector<Bucket>& buckets, int64_t lookBackFrom, const Sql& tail) {
  // A session counts in every bucket it overlaps under the per-bucket condition: the buckets
  // that stop after it starts (from the number of stops not after its start on) and start
  // before it stops (up to the number of starts not after its last second).
  const NamedExpression first = PointsNotAfter(Sql("toInt64(acctstarttime)"), "stop", CutStops(buckets), true);
  const NamedExpression end = PointsNotAfter(Sql("(toInt64(acctstoptime) - 1)"), "start", CutStarts(buckets), true);
  Sql statement("select toInt64(arrayJoin(range(toUInt64(greatest(");
  statement.Append(end.expression).Add(" - (").Append(first.expression);
  // No session starts before 0 (and the server refuses a negative bound on acctstarttime).
  statement.Add(
      " AS first_bucket), 0))))) + first_bucket as bucket, uniq(callingstationid) from radacct where "
      "(acctstarttime >= ? and acctstarttime < ?) and acctstoptime > ? ",
      std::max<int64_t>(lookBackFrom, 0), buckets.back().stop, buckets.front().start);
  statement.Append(tail).Add(" group by bucket");
  return WithClause({&end, &first}, statement);
}

}  // namespace dao
