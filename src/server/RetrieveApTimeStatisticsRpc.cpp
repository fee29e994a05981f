/*
 * Answers with connection, client and traffic figures per access point of a domain, optionally
 * narrowed to an SSID. The handler settles the time range, runs one query and turns each grouped
 * row into an entry through ToApStatsEntry, keeping the row order.
 */
#include "absl/strings/ascii.h"
#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/constants.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

// The NAS address and AP identifier lose their padding here, after grouping: a padded and an
// unpadded identifier stay two entries, possibly with the same text.
ApStatsEntry ToApStatsEntry(const dao::ApAcctStat& ap) {
  ApStatsEntry entry;
  // StripAsciiWhitespace returns a view into the row, so the text is copied into a string of its
  // own; an ApID of "ap1  " is sent as "ap1".
  entry.set_nas(std::string(absl::StripAsciiWhitespace(ap.key.NasIP)));
  entry.set_ap(std::string(absl::StripAsciiWhitespace(ap.key.ApID)));
  // Taking the mutable pointer already makes the stats message present, so an entry whose figures
  // are all 0 still carries one.
  AcctStats* stats = entry.mutable_stats();
  stats->set_connections(ap.stat.count);
  stats->set_uniquemac(ap.stat.uniqMACs);
  stats->set_uniqueaccounts(ap.stat.uniqAccounts);
  *stats->mutable_inputoctets() = ToBInteger(ap.stat.acctinputoctets);
  *stats->mutable_outputoctets() = ToBInteger(ap.stat.acctoutputoctets);
  stats->set_lostpackets(ap.stat.lostpackets);
  return entry;
}

}  // namespace

absl::StatusOr<ApStatisticsResponse> Server::RetrieveApTimeStatistics(grpc::ServerContext*,
                                                                      const DomainTimeSsid& req) const {
  // Working copies, since the request is const; the log and the query both use the values as
  // checkEmptyDate leaves them.
  int64_t timeStart = req.timestart();
  int64_t timeEnd = req.timeend();
  checkEmptyDate(timeStart, timeEnd);
  logging::Debug(kSentRequestToDao, {{"domain", req.domain()},
                                     {"ssid", req.ssid().ShortDebugString()},
                                     {"start", timeStart},
                                     {"end", timeEnd}});
  absl::StatusOr<std::vector<dao::ApAcctStat>> aps =
      AcctDao->MakeApAcctStats(req.domain(), req.has_ssid() ? &req.ssid() : nullptr, timeStart, timeEnd);
  if (!aps.ok()) return daoFailure(aps.status());
  ApStatisticsResponse response;
  for (const dao::ApAcctStat& ap : *aps) *response.add_stats() = ToApStatsEntry(ap);
  return response;
}

}  // namespace server
