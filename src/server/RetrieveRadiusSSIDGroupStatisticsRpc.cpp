/*
 * Answers with one page of per-SSID statistics of a domain, a summary row and the total number of
 * groups. Three queries run side by side, each filling its own local variable, and the reply is
 * put together once all of them have succeeded. ToSsidItem serves both the page rows and the
 * summary.
 */
#include "dao/acct/AcctDao.h"
#include "db/common/callTasks.h"
#include "logging/logging.h"
#include "server/constants.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

// Lost packets are not counted per SSID and stay 0.
SSIDStatisticsItem ToSsidItem(const dao::ssidStat& stat) {
  SSIDStatisticsItem item;
  item.set_bytesin(stat.acctinputoctets);
  item.set_bytesout(stat.acctoutputoctets);
  item.set_connectionscount(stat.count);
  item.set_uniqmaccount(stat.callingstationidCount);
  item.set_uniquserscount(stat.usernameCount);
  item.set_activeaps(stat.activeAPs);
  item.set_ssidname(stat.ssid);
  item.set_ssiddomain(stat.domain);
  // Copied from the row, as the page rows and the summary go through this same function.
  item.set_summary(stat.summary);
  return item;
}

}  // namespace

absl::StatusOr<SsidStatisticResponse> Server::RetrieveRadiusSSIDGroupStatistics(grpc::ServerContext*,
                                                                                const DomainTime& req) const {
  logging::Debug(kSentRequestToDao,
                 {{"domain", req.domain()}, {"timeStart", req.timestart()}, {"timeEnd", req.timeend()}});
  // The page, the summary and the number of groups need none of each other's answers.
  std::vector<dao::ssidStat> items;
  dao::ssidStat summary;
  int64_t total = 0;
  // The tasks hold references to the locals above and each writes a different one, so they need no
  // lock among themselves; the results are read only after this call has returned.
  absl::Status ran = db::RunSideBySide(
      {[&]() -> absl::Status {
         absl::StatusOr<std::vector<dao::ssidStat>> page =
             AcctDao->GetSSIDGroupStatsPage(req.domain(), req.timestart(), req.timeend(), req.count(), req.offset());
         if (!page.ok()) return daoFailure(page.status());
         items = *std::move(page);
         return absl::OkStatus();
       },
       [&]() -> absl::Status {
         absl::StatusOr<dao::ssidStat> all = AcctDao->GetSSIDGroupStatsSummary(req.domain(), req.timestart(), req.timeend());
         if (!all.ok()) return daoFailure(all.status());
         summary = *std::move(all);
         return absl::OkStatus();
       },
       [&]() -> absl::Status {
         absl::StatusOr<int64_t> count = AcctDao->GetSSIDGroupStatsTotalCount(req.domain(), req.timestart(), req.timeend());
         if (!count.ok()) {
           logging::Error("Couldn't get result", {{"err", count.status()}});
           // UNKNOWN with the text, as every other data-access failure reaches the caller.
           return absl::UnknownError(count.status().message());
         }
         total = *count;
         return absl::OkStatus();
       }},
      AcctDao->callQueryParallelism);
  // Each task has already turned its failure into the status meant for the caller, so it is
  // returned without another conversion.
  if (!ran.ok()) return ran;
  SsidStatisticResponse response;
  // The summary follows the page rows as the last item: a page of 10 groups gives 11 items, and an
  // empty page still gives one.
  for (const dao::ssidStat& stat : items) *response.add_item() = ToSsidItem(stat);
  *response.add_item() = ToSsidItem(summary);
  response.set_totalcount(total);
  return response;
}

}  // namespace server
