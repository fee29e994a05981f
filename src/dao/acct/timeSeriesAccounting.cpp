// The per-user series over radacct: session time, traffic, connections, users and devices per
// bucket of the walk, one query per bucket.
#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/seriesConditions.h"
#include "dao/acct/seriesWalk.h"

namespace dao {
namespace {

using Point = absl::StatusOr<std::optional<StatisticItemArray>>;

}  // namespace

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetSessionTimeStat(
    const std::string& graphName, int64_t starttime, int64_t stoptime, int64_t step,
    const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains) const {
  const AccountingFilter filter =
      accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains, " and acctsessiontime > 0 ");
  return WalkSeries(starttime, stoptime, step, "Can't get session time sum",
              [&](int64_t start, int64_t stop) -> Point {
                absl::StatusOr<std::vector<BigInt>> sums =
                    GetAccountingFieldsSum(filter.where, BucketValues(start, stop, filter.values), {"acctsessiontime"});
                if (!sums.ok()) return sums.status();
                const BigInt& count = (*sums)[0];
                const BigInt mean = count == 0 ? BigInt(0) : BigInt((*sums)[1] / count);
                return SeriesPoint(start, graphName, static_cast<double>(mean.convert_to<int64_t>()));
              });
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetTrafficStat(
    const std::string& inName, const std::string& outName, int64_t starttime, int64_t stoptime,
    int64_t step, const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains, bool dashdoard) const {
  const AccountingFilter filter = accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains,
                                                         dashdoard ? " and username != '' " : "");
  return WalkSeries(starttime, stoptime, step, "Can't get traffic statistic",
              [&](int64_t start, int64_t stop) -> Point {
                absl::StatusOr<std::vector<BigInt>> sums =
                    GetAccountingFieldsSum(filter.where, BucketValues(start, stop, filter.values),
                                           {"acctinputoctets", "acctoutputoctets"});
                if (!sums.ok()) return sums.status();
                // The users' view: what the network sent them is their input.
                StatisticItemArray point = SeriesPoint(start, inName, (*sums)[2].convert_to<double>());
                AddSeriesItem(point, outName, (*sums)[1].convert_to<double>());
                return point;
              });
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetUserStat(
    const std::string& graphName, int64_t starttime, int64_t stoptime, int64_t step,
    const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains) const {
  const AccountingFilter filter = accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains, "");
  return WalkSeries(starttime, stoptime, step, "Can't get users count",
              [&](int64_t start, int64_t stop) -> Point {
                absl::StatusOr<int64_t> count = GetAccountingListSize(
                    ListSizeTemplate::kCount, "", filter.where, BucketValues(start, stop, filter.values));
                if (!count.ok()) return count.status();
                return SeriesPoint(start, graphName, static_cast<double>(*count));
              });
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetUserPresentStat(
    const std::string& columnName, int64_t starttime, int64_t stoptime, int64_t step,
    const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains) const {
  return getPresentStat("lower(username), domain", columnName, starttime, stoptime, step, username, domain,
                        ssid, nasIP, roleDomains);
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::GetClientsPresentStat(
    const std::string& columnName, int64_t starttime, int64_t stoptime, int64_t step,
    const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains) const {
  return getPresentStat("callingstationid", columnName, starttime, stoptime, step, username, domain, ssid,
                        nasIP, roleDomains);
}

absl::StatusOr<std::vector<StatisticItemArray>> AcctDao::getPresentStat(
    std::string_view field, const std::string& columnName, int64_t starttime, int64_t stoptime,
    int64_t step, const std::string& username, const std::string& domain, const std::string& ssid,
    const std::string& nasIP, const std::vector<std::string>& roleDomains) const {
  const AccountingFilter filter = accountingSeriesFilter(username, domain, ssid, nasIP, roleDomains, "");
  return WalkSeries(starttime, stoptime, step, absl::StrCat("Can't get count of ", std::string(field)),
              [&](int64_t start, int64_t stop) -> Point {
                absl::StatusOr<int64_t> count = GetAccountingListSize(
                    ListSizeTemplate::kUniq, field, filter.where, BucketValues(start, stop, filter.values));
                if (!count.ok()) return count.status();
                return SeriesPoint(start, columnName, static_cast<double>(*count));
              });
}

}  // namespace dao
