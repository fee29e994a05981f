// AcctDao: data access over the ClickHouse table radacct. One object is built at start-up and
// shared, read-only, by every call; the pool it holds is thread-safe, so every operation may
// run on many threads at once.
//
// Every operation sends fixed SQL text with its values bound to "?" placeholders; column names
// placed into the text come from the code, never from a request. A database failure comes back
// unchanged after the operation's own error record.
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "boost/multiprecision/cpp_int.hpp"
#include "dao/acct/entityTypes.h"
#include "dao/utils/interval.h"
#include "dao/utils/sql.h"
#include "db/common/boundValue.h"
#include "domains/column.h"
#include "models/ssidType.h"
#include "statistic.pb.h"

namespace db::clickhouse {
class Pool;
}

namespace dao {

using BigInt = boost::multiprecision::cpp_int;

// The octet column a traffic total sums; its name is the item's name.
enum class TrafficColumn { kInput, kOutput };
domains::Column TrafficColumnOf(TrafficColumn column);     // acctinputoctets / acctoutputoctets
std::string_view TrafficColumnName(TrafficColumn column);  // its name

// The counts of GetAccountingListSize.
enum class ListSizeTemplate {
  kCount,  // "select count(<expression>) from radacct <where>"
  kUniq,   // "select uniq(<expression>) from radacct <where>"
};

struct SeriesFilter;

struct AcctDao {
  std::shared_ptr<db::clickhouse::Pool> DB;
  // The time series send one statement per call that aggregates per bucket. True sends one
  // query per bucket instead: the plain form, kept as the reference the statement is tested
  // against, and set by the PerBucketSeries setting for benchmarks.
  bool perBucketSeries = false;
  // The AP-domain tree is answered by one statement per call. True sends one query per tree
  // node instead: the plain form the statement is tested against, set by the PerNodeApDomains
  // setting for benchmarks.
  bool perNodeApDomains = false;
  // At most this many independent queries of one call run at once, each on its own pooled
  // connection; 1 runs them one after another (the CallQueryParallelism setting).
  int callQueryParallelism = 4;

  // The row count followed by the sum of each column of `fields`, as exact integers. `where`
  // begins with " where ". No row gives zeros; a NULL or non-numeric column gives 0.
  absl::StatusOr<std::vector<BigInt>> GetAccountingFieldsSum(const Sql& where,
                                                             const std::vector<domains::Column>& fields) const;

  // One count of the expression `field` (empty: rows) over `where`. No row gives 0.
  absl::StatusOr<int64_t> GetAccountingListSize(ListSizeTemplate sqlQuery, const Sql& field,
                                                const Sql& where) const;

  // Octets in and out of named users since the ClickHouse server's midnight.
  absl::StatusOr<BigInt> GetTodayTraffic(const std::string& ssid, const std::vector<std::string>& domains) const;
  // Distinct user names (without regard to letter case) since the ClickHouse server's midnight.
  absl::StatusOr<BigInt> GetAccountingEntriesDistinctUsernameCount(const std::string& ssid,
                                                                   const std::vector<std::string>& domains) const;
  // Guest rows (empty user name) since the ClickHouse server's midnight: [rows, input octets,
  // output octets].
  absl::StatusOr<std::vector<BigInt>> GetGuestStatistics(const std::string& ssid) const;

  // ---- Time series of RetrieveTimeStatistic (timeSeries*.cpp, commonStatistic.cpp) ----

  // Every series has exactly one point per bucket of the walk, a bucket without sessions giving
  // zeros, and one statement per call (none when no bucket can hold a session); the per-bucket
  // form (perBucketSeries) answers the same.
  //
  // A series takes the buckets its caller walked (dao/utils/interval.h) and walks none itself.
  //
  // The per-user series: one point per bucket of `buckets`, each counting the rows that
  // started in the bucket (both ends inclusive, the end being the next bucket's start minus one
  // second). Filters: a user-name LIKE pattern, a user domain, an SSID and a NAS LIKE pattern
  // (each only when not empty), and the caller's role domains when no domain is named.
  //
  // Mean session time of the sessions longer than 0 s, the remainder dropped.
  absl::StatusOr<std::vector<StatisticItemArray>> GetSessionTimeStat(
      const std::string& graphName, const Buckets& buckets, const std::string& username,
      const std::string& domain, const std::string& ssid, const std::string& nasIP,
      const std::vector<std::string>& roleDomains) const;
  // Two items in the users' view: `inName` carries acctoutputoctets (sent to the users),
  // `outName` acctinputoctets. `dashdoard` leaves out guests (empty user names).
  absl::StatusOr<std::vector<StatisticItemArray>> GetTrafficStat(
      const std::string& inName, const std::string& outName, const Buckets& buckets,
      const std::string& username, const std::string& domain, const std::string& ssid,
      const std::string& nasIP, const std::vector<std::string>& roleDomains, bool dashdoard) const;
  // Rows (connections).
  absl::StatusOr<std::vector<StatisticItemArray>> GetUserStat(
      const std::string& graphName, const Buckets& buckets, const std::string& username,
      const std::string& domain, const std::string& ssid, const std::string& nasIP,
      const std::vector<std::string>& roleDomains) const;
  // Distinct users (lower-cased name and domain).
  absl::StatusOr<std::vector<StatisticItemArray>> GetUserPresentStat(
      const std::string& columnName, const Buckets& buckets, const std::string& username,
      const std::string& domain, const std::string& ssid, const std::string& nasIP,
      const std::vector<std::string>& roleDomains) const;
  // Distinct devices (calling-station identifiers).
  absl::StatusOr<std::vector<StatisticItemArray>> GetClientsPresentStat(
      const std::string& columnName, const Buckets& buckets, const std::string& username,
      const std::string& domain, const std::string& ssid, const std::string& nasIP,
      const std::vector<std::string>& roleDomains) const;

  // The dashboard totals: one point per bucket [start, stop) of `buckets`, with one item. The
  // per-bucket form logs its query text as for the whole requested range.
  // Filters: the SSID category, the access-point domain with its sub-domains and a NAS LIKE
  // pattern (the last two only when not empty).
  //
  // Distinct devices online in the bucket: sessions that started between fourteen days before
  // the walk's starttime and the bucket's end, and stopped after the bucket's start. Item name
  // empty.
  absl::StatusOr<std::vector<StatisticItemArray>> GetTotalOnlineUsersTimeStat(
      const Buckets& buckets, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // Sessions started in the bucket. Item name empty.
  absl::StatusOr<std::vector<StatisticItemArray>> GetTotalSessionTimeStat(
      const Buckets& buckets, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // The sum of `traffic` over the sessions started in the bucket; the item is named after it.
  absl::StatusOr<std::vector<StatisticItemArray>> GetTotalTrafficTimeStat(
      const Buckets& buckets, const std::string& apDomain, const std::string& nasIP, TrafficColumn traffic,
      models::SsidType ssidtype) const;

  // The common statistic of a period [starttime, stoptime] (both ends inclusive), limited to
  // the role's domains. Each count is one query.
  absl::StatusOr<int64_t> GetCommonStatConnectionsCount(int64_t starttime, int64_t stoptime,
                                                        const std::vector<std::string>& domainsArray) const;
  // Sessions whose stop time lies in the period.
  absl::StatusOr<int64_t> GetCommonStatFinishedConnectionsCount(
      int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const;
  absl::StatusOr<int64_t> GetCommonStatUsersCount(int64_t starttime, int64_t stoptime,
                                                  const std::vector<std::string>& domainsArray) const;
  absl::StatusOr<int64_t> GetCommonStatClientsCount(int64_t starttime, int64_t stoptime,
                                                    const std::vector<std::string>& domainsArray) const;
  // Sessions lacking any of calling station, called station or NAS address, then each alone.
  absl::StatusOr<int64_t> GetCommonStatWrongTotalCount(int64_t starttime, int64_t stoptime,
                                                       const std::vector<std::string>& domainsArray) const;
  absl::StatusOr<int64_t> GetCommonStatWrongCallingstatidCount(
      int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const;
  absl::StatusOr<int64_t> GetCommonStatWrongCalledstatidCount(
      int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const;
  absl::StatusOr<int64_t> GetCommonStatWrongNasIPCount(int64_t starttime, int64_t stoptime,
                                                       const std::vector<std::string>& domainsArray) const;
  // Seventeen aggregates in this order: sum, rounded mean, max and min of the input and output
  // octets (sum in, sum out, mean in, mean out, max in, max out, min in, min out), sum, min, max
  // and rounded mean of the session time, then the sums of inputpacketsdrop,
  // outputpacketsdrop, inputbytesdrop, outputbytesdrop and outputpacketlost. A mean over no
  // rows reads as 0.
  absl::StatusOr<std::vector<BigInt>> GetAccountingCommonStatistic(
      int64_t starttime, int64_t stoptime, const std::vector<std::string>& domainsArray) const;

 private:
  // The per-bucket count of `field` that GetUserPresentStat and GetClientsPresentStat share.
  absl::StatusOr<std::vector<StatisticItemArray>> getPresentStat(
      const Sql& field, const std::string& columnName, const Buckets& buckets, const std::string& username,
      const std::string& domain, const std::string& ssid, const std::string& nasIP,
      const std::vector<std::string>& roleDomains) const;
  // The online devices of every bucket in one statement: each session counts in every bucket
  // it overlaps.
  absl::StatusOr<std::vector<StatisticItemArray>> onlineUsersSeries(const std::vector<Bucket>& buckets,
                                                                    int64_t lookBackFrom,
                                                                    const Sql& tail) const;
  // The per-bucket walk of the session total over `filter`.
  absl::StatusOr<std::vector<StatisticItemArray>> getTotalTimeStat(const SeriesFilter& filter,
                                                                   const Buckets& buckets) const;
  // One of the eight counts of the common statistic.
  absl::StatusOr<int64_t> commonStatCount(ListSizeTemplate sqlQuery, const Sql& field,
                                          domains::Column timeColumn, const Sql& ending,
                                          int64_t starttime, int64_t stoptime,
                                          const std::vector<std::string>& domainsArray) const;

 public:

  // ---- Dashboard averages and tops (dashboard*.cpp) ----

  // Figures over the sessions that start in [starttime, endtime], both ends included (the two
  // distinct counts take [starttime, endtime)), of SSID type `ssidtype`, at `apDomain` (with its
  // sub-domains when it begins with "."; empty: every domain) and, where an operation takes
  // one, at a NAS whose address matches the LIKE pattern `nasIP` (empty: every NAS). `field` is
  // the column a value comes from: "acctinputoctets", "acctoutputoctets" or "acctsessiontime".
  // Per-device figures count at most 86400 s of session time per device and calendar day and
  // 3600 s per device and clock hour; traffic is not capped. Days and hours are the ClickHouse
  // server's.
  //
  // Lists name their items by weekday ("1" Monday to "7" Sunday), hour ("0" to "23") or
  // access-point domain (unreversed). Weekday and hour lists average over the days or hours that
  // have sessions, leave out those without, and come in the order the database returns them; the
  // two tops are sorted by value, largest first, and not cut. Failures come back unchanged,
  // without a record of their own.

  // Distinct devices per day, averaged by weekday.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageOnlineUsersByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // Distinct devices per clock hour, averaged by hour of day.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageOnlineUsersByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // Sessions per day, averaged by weekday.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageSessionByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // Sessions per clock hour, averaged by hour of day.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageSessionByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // Sessions per access-point domain.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetTopTotalSessionsByApdomain(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      models::SsidType ssidtype) const;
  // Mean of `field` over the sessions of each weekday.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageValueByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, domains::Column field,
      models::SsidType ssidtype) const;
  // Mean of `field` over the sessions of each hour of day.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageValueByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, domains::Column field,
      models::SsidType ssidtype) const;
  // Sum of `field` per device and day, averaged by weekday.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageUserValuePerDayByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      domains::Column field, models::SsidType ssidtype) const;
  // Sum of `field` per device and clock hour, averaged by hour of day.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageUserValuePerHourByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      domains::Column field, models::SsidType ssidtype) const;
  // Sum of `field` per day, averaged by weekday.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageDayValueByDayOfWeek(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      domains::Column field, models::SsidType ssidtype) const;
  // Sum of `field` per clock hour, averaged by hour of day.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetAverageHourValueByByHourOfDay(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      domains::Column field, models::SsidType ssidtype) const;
  // Sum of `field` per access-point domain.
  absl::StatusOr<std::vector<ItemGraphSingle>> GetSumValuesTopByApdomain(
      int64_t starttime, int64_t endtime, const std::string& apDomain, const std::string& nasIP,
      domains::Column field, models::SsidType ssidtype) const;

  // Single figures; no row gives 0.
  //
  // Distinct users (lower-cased name and domain) over [starttime, endtime).
  absl::StatusOr<double> GetTotalUniqueUsersAtRadacct(int64_t starttime, int64_t endtime,
                                                      const std::string& apDomain, const std::string& nasIP,
                                                      models::SsidType ssidtype) const;
  // Distinct devices over [starttime, endtime).
  absl::StatusOr<double> GetUniqueMacsAtRadacct(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                const std::string& nasIP, models::SsidType ssidtype) const;
  // Distinct pairs of user and return slot (start time / returnPeriodS, rounded by the
  // database): a user seen in three slots counts three times. A period of 0 puts every session
  // in one slot; a negative one counts as many slots as its absolute value.
  absl::StatusOr<double> GetTotalUserMaybeReturn(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                                 models::SsidType ssidtype, int64_t returnPeriodS) const;
  // Mean of `field` per session; NaN when no session matches.
  absl::StatusOr<double> GetAverageValue(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                         domains::Column field, models::SsidType ssidtype) const;
  // Sum of `field` per device and clock hour, averaged; NaN when no session matches.
  absl::StatusOr<double> GetAverageUserValuePerHour(int64_t starttime, int64_t endtime,
                                                    const std::string& apDomain, domains::Column field,
                                                    models::SsidType ssidtype) const;
  // Sum of `field`; 0 when no session matches.
  absl::StatusOr<double> GetSummValue(int64_t starttime, int64_t endtime, const std::string& apDomain,
                                      const std::string& nasIP, domains::Column field,
                                      models::SsidType ssidtype) const;
  // Sum of `field` per device and day, averaged; 0 when no session matches.
  absl::StatusOr<double> GetAverageUserValuePerDay(int64_t starttime, int64_t endtime,
                                                   const std::string& apDomain, const std::string& nasIP,
                                                   domains::Column field, models::SsidType ssidtype) const;

  // ---- Per-entity statistics (entity*.cpp) ----

  // Each node of the access-point domain tree `domains` (the empty name when absent), parent
  // before children: its rows of [starttime, stoptime) (no time condition unless both are
  // non-zero), of the SSID `ssid` within its user domain (only when both are given), and with
  // `isDomainNested` also the rows of its sub-domains. One statement for the whole tree (one
  // query per node with perNodeApDomains); any failure fails the whole tree.
  absl::StatusOr<ApDomainStat> GetNasDomainStatistics(const DomainTree* domains, int64_t starttime,
                                                      int64_t stoptime, const NameDomain* ssid,
                                                      bool isDomainNested) const;

  // One entry per (NAS address, AP identifier) group of the access-point domain `apDomain`
  // exactly (no sub-domains), in the database's order. Times bound only when positive.
  absl::StatusOr<std::vector<ApAcctStat>> MakeApAcctStats(const std::string& apDomain,
                                                          const NameDomain* ssid, int64_t starttime,
                                                          int64_t stoptime) const;

  // SSID groups of a domain, a nested domain (leading ".") or a LIKE pattern ("\?" standing for
  // "_"): one page of `count` groups (0: 1000) after `offset`, ordered by SSID and stored
  // domain, groups with a blank SSID dropped after paging; then the summary over every row.
  absl::StatusOr<std::vector<ssidStat>> GetSSIDGroupStats(const std::string& domain, int64_t starttime,
                                                          int64_t stoptime, uint32_t count,
                                                          uint32_t offset) const;
  // Its two parts, which need nothing of each other: the page, and the summary (flagged so).
  absl::StatusOr<std::vector<ssidStat>> GetSSIDGroupStatsPage(const std::string& domain, int64_t starttime,
                                                              int64_t stoptime, uint32_t count,
                                                              uint32_t offset) const;
  absl::StatusOr<ssidStat> GetSSIDGroupStatsSummary(const std::string& domain, int64_t starttime,
                                                    int64_t stoptime) const;
  // The number of SSID groups the same filter takes, blank SSIDs included.
  absl::StatusOr<int64_t> GetSSIDGroupStatsTotalCount(const std::string& domain, int64_t starttime,
                                                      int64_t stoptime) const;

  // The totals of one account (user name compared lower-cased, exact user domain) over
  // [starttime, stoptime), each bound only when positive; name and domain as given.
  absl::StatusOr<AccountStat> GetRadiusUserAccountStatistics(int64_t starttime, int64_t stoptime,
                                                             const NameDomain& account) const;
  // Appends the account's distinct device MACs to `account.mac`.
  absl::Status FillRadiusUserAccountMACs(AccountStat& account, int64_t starttime, int64_t stoptime) const;
  // The number of accounts the account list counts (see accountFilters.h for how its filter
  // differs from the list's).
  absl::StatusOr<uint64_t> GetAccountingListSizeAsLong(const std::string& username, const std::string& domain,
                                                       int64_t starttime, int64_t stoptime) const;
  // The accounts matching a user-name pattern and a domain, with the ordering and paging tail
  // of `cause` when given.
  absl::StatusOr<std::vector<AccountStat>> GetRadiusUserStatsticsOnlyRadacct(
      const std::string& username, const std::string& domain, int64_t starttime, int64_t stoptime,
      const OrderLimit* cause) const;

  // Named accounts of `domain` (nested clause) and one SSID type, ranked descending by
  // `orderBy`, one of octets_total, octets_in, octets_out, octets_total_avg, octets_in_avg,
  // octets_out_avg; another key fails with INVALID_ARGUMENT after the count. Rows count when
  // they start at or after `starttime` and stop before `endtime` (each only when positive).
  absl::StatusOr<TopActiveUsers> GetTopActiveUsers(const std::string& domain, const std::string& orderBy,
                                                   int64_t starttime, int64_t endtime, uint32_t count,
                                                   uint32_t offset, models::SsidType ssidtype) const;

  // Accounting rows of one SSID type started in [startTime, endTime] (both included), narrowed
  // to a user name (any case), a device MAC (exact) and an access-point domain (nested clause)
  // when given; by start time in `orderType` ("DESC", anything else ascending), `count` after
  // `offset` (no list query for 0), and the number of matching rows with `queryTotal`.
  absl::StatusOr<UserSessions> RetrieveUserSessions(const std::string& username, const std::string& userMac,
                                                    const std::string& apDomain, const std::string& orderType,
                                                    int64_t startTime, int64_t endTime,
                                                    models::SsidType ssidType, uint32_t count,
                                                    uint32_t offset, bool queryTotal) const;

  // Per SSID type, the rows started in [startTime, endTime] (both included) of an access-point
  // domain (nested clause; all domains when empty).
  absl::StatusOr<std::vector<DomainSsidTypeStat>> GetDomainSsidTypeStatistic(const std::string& apDomain,
                                                                           int64_t startTime,
                                                                           int64_t endTime) const;
};

// A WHERE text (beginning with " where ") over the listed domains (each with its
// sub-domains), the SSID when not empty, and either guest rows or named users.
Sql putAccountingFilterWithDomains(const std::string& ssid, const std::vector<std::string>& domainsArray,
                                   bool guest);

// The aggregates of GetAccountingFieldsSum: "count()" and ", sum(<field>)" for each field.
Sql CountAndSums(const std::vector<domains::Column>& fields);
// The aggregate of GetAccountingListSize: "count(<field>)" or "uniq(<field>)".
Sql ListSizeAggregate(ListSizeTemplate sqlQuery, const Sql& field);

// The bound values as one list of texts for a debug record.
std::vector<std::string> RenderBoundValues(const db::BoundValues& values);

// Two debug records, the SQL text and then its bound values ("params: [v1 v2 ...]"), issued in
// the name of the operation that runs the query.
void LogQuery(const std::string& sql, const db::BoundValues& params,
              std::source_location where = std::source_location::current());

}  // namespace dao
