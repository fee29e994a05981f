#include "dao/acct/seriesConditions.h"

#include "absl/strings/str_cat.h"
#include "dao/acct/sqlWhere.h"
#include "dao/stat/ssidTypeFilter.h"
#include "dao/utils/interval.h"
#include "domains/domainsUtils.h"

namespace dao {
namespace {

void appendClauseValues(db::BoundValues& values, const domains::Clause& clause) {
  for (const std::string& v : clause.values) values.emplace_back(v);
}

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

SqlPiece PointsNotAfter(std::string_view xView, std::string_view name, const std::vector<int64_t>& points,
                        bool anyTime) {
  // A single point has no interval; a repeated one gives an empty interval and the same count.
  const IndexGuess guess = FitIndexGuess(points.size() > 1 ? points : std::vector<int64_t>{points[0], points[0]});
  const std::string x(xView);
  SqlPiece piece;
  if (anyTime) {
    piece.text = absl::StrCat("multiIf(", x, " < ?, 0, ", x, " >= ?, ?, ");
    piece.values = {points.front(), points.back(), static_cast<int64_t>(points.size())};
  }
  const std::string guessText = absl::StrCat("greatest(least(intDiv(", x, " - ?, ?) + 1, ?), 1)");
  const db::BoundValues guessValues = {guess.origin, guess.width, guess.last};
  piece.values.insert(piece.values.end(), guessValues.begin(), guessValues.end());
  if (guess.drift == 0) {
    absl::StrAppend(&piece.text, guessText);
  } else {
    const std::string g = absl::StrCat(std::string(name), "_guess"), b = absl::StrCat(std::string(name), "_points");
    // One scalar subquery per statement: each mention of a large constant array costs the
    // server time to analyse, so the points are named once and the comparisons use the name.
    piece.with = absl::StrCat("(select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS ", b);
    piece.withValues = {PaddedPointsText(points, guess.drift)};
    absl::StrAppend(&piece.text, "((", guessText, ") AS ", g, ")");
    // Interval n of the guess starts at point n, which sits at drift - 1 + n in the padded array.
    for (int64_t j = 1; j <= guess.drift; ++j) {
      absl::StrAppend(&piece.text, " + (", b, "[", g, " + ?] <= ", x, ")");
      piece.values.emplace_back(guess.drift - 1 + j);
    }
    for (int64_t j = 0; j < guess.drift; ++j) {
      absl::StrAppend(&piece.text, " - (", b, "[", g, " + ?] > ", x, ")");
      piece.values.emplace_back(guess.drift - 1 - j);
    }
  }
  if (anyTime) piece.text += ")";
  return piece;
}

SqlPiece WithClause(const std::vector<const SqlPiece*>& pieces, std::string statement, db::BoundValues values) {
  SqlPiece out;
  std::string with;
  for (const SqlPiece* p : pieces) {
    if (p->with.empty()) continue;
    absl::StrAppend(&with, with.empty() ? "with " : ", ", p->with);
    out.values.insert(out.values.end(), p->withValues.begin(), p->withValues.end());
  }
  out.text = with.empty() ? std::move(statement) : absl::StrCat(with, " ", statement);
  out.values.insert(out.values.end(), values.begin(), values.end());
  return out;
}

AccountingFilter accountingSeriesFilter(std::string_view username, std::string_view domain,
                                        std::string_view ssid, std::string_view nasIP,
                                        const std::vector<std::string>& roleDomains,
                                        std::string_view ending) {
  AccountingFilter filter;
  filter.where = " where  acctstarttime between ? and ? ";
  filter.where += appendSQLWhere(filter.values, username, domain, ssid, nasIP, "");
  // A named domain is narrower than any role: it replaces the role's domains.
  if (domain.empty() && !roleDomains.empty()) {
    domains::Clause clause = domains::BuildDomainsClause("domain", roleDomains);
    if (!clause.empty()) {
      filter.where += " and " + clause.text;
      appendClauseValues(filter.values, clause);
    }
  }
  filter.where += ending;
  return filter;
}

db::BoundValues BucketValues(int64_t start, int64_t stop, const db::BoundValues& filterValues) {
  db::BoundValues values;
  values.reserve(filterValues.size() + 2);
  values.emplace_back(start);
  values.emplace_back(stop - 1);
  values.insert(values.end(), filterValues.begin(), filterValues.end());
  return values;
}

AccountingFilter totalsFilterTail(std::string_view apDomain, std::string_view nasIP, models::SsidType ssidtype) {
  AccountingFilter tail;
  tail.where = " and " + getSsidTypeFilter(ssidtype, false);
  if (!apDomain.empty()) {
    domains::Clause clause = domains::GetNestedDomainClause(apDomain, "acctapdomain");
    tail.where += " and " + clause.text;
    appendClauseValues(tail.values, clause);
  }
  if (!nasIP.empty()) {
    tail.where += " and nasipaddress like ? ";
    tail.values.emplace_back(std::string(nasIP));
  }
  return tail;
}

AccountingFilter commonStatisticFilter(domains::Column timeColumn, int64_t starttime, int64_t stoptime,
                                       const std::vector<std::string>& domainsArray) {
  AccountingFilter filter;
  filter.where = " where " + std::string(timeColumn.name()) + " between ? and ? ";
  filter.values = {starttime, stoptime};
  if (!domainsArray.empty()) {
    domains::Clause clause = domains::BuildDomainsClause("domain", domainsArray);
    if (!clause.empty()) {
      filter.where += " and " + clause.text;
      appendClauseValues(filter.values, clause);
    }
  }
  return filter;
}

}  // namespace dao
