/*
 * Answers with access-point statistics as a tree of domains. The handler settles the time range,
 * waits for a turn if the request counts as heavy, runs one query and converts the resulting tree
 * from its root down. The reply therefore holds one statistic, with the other domains nested
 * inside it.
 */
#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/constants.h"
#include "server/heavyCalls.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

// The node and, recursively, its children in the same order. Peak time and peak connections
// are not measured and stay 0.
ApDomainStatistic ToApDomainStatistic(const dao::ApDomainStat& stat) {
  ApDomainStatistic out;
  out.set_domain(stat.domain);
  out.set_apcount(stat.apCount);
  out.set_connections(stat.connections);
  out.set_uniqueaccount(stat.uniqueAccount);
  out.set_uniquemac(stat.uniqueMAC);
  out.set_lostpackets(stat.lostPackets);
  *out.mutable_inputoctets() = ToBInteger(stat.inputOctets);
  *out.mutable_outputoctets() = ToBInteger(stat.outputOctets);
  // The recursion ends at a node whose leaf list is empty, so its depth is that of the tree.
  for (const dao::ApDomainStat& child : stat.leaf) *out.add_leaf() = ToApDomainStatistic(child);
  return out;
}

}  // namespace

absl::StatusOr<ApDomainStatisticResponse> Server::RetrieveAPDomainTimeStatistics(
    grpc::ServerContext*, const DomainTreeWithSsid& req) const {
  int64_t timeStart = req.timestart();
  int64_t timeEnd = req.timeend();
  checkEmptyDate(timeStart, timeEnd);
  logging::Debug(kSentRequestToDao, {{"DomainList", req.domains().ShortDebugString()},
                                     {"timeStart", timeStart},
                                     {"timeEnd", timeEnd},
                                     {"ssid", req.ssid().ShortDebugString()}});
  // Kept in a named local so that it lives until the method returns, across the query and the
  // conversion; an unnamed temporary would be destroyed before the query began.
  absl::StatusOr<db::Admission::Slot> turn = WaitHeavyTurn(IsHeavy(req));
  if (!turn.ok()) return turn.status();
  // A domain list or SSID missing from the request goes in as null, which keeps it distinct from
  // one that is present but empty.
  absl::StatusOr<dao::ApDomainStat> root =
      AcctDao->GetNasDomainStatistics(req.has_domains() ? &req.domains() : nullptr, timeStart, timeEnd,
                                      req.has_ssid() ? &req.ssid() : nullptr, req.isnested());
  if (!root.ok()) return daoFailure(root.status());
  ApDomainStatisticResponse response;
  *response.add_statistic() = ToApDomainStatistic(*root);
  return response;
}

}  // namespace server
