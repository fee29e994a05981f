#include "dao/acct/AcctDao.h"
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
  item.set_summary(stat.summary);
  return item;
}

}  // namespace

absl::StatusOr<SsidStatisticResponse> Server::RetrieveRadiusSSIDGroupStatistics(grpc::ServerContext*,
                                                                                const DomainTime& req) const {
  logging::Debug(kSentRequestToDao,
                 {{"domain", req.domain()}, {"timeStart", req.timestart()}, {"timeEnd", req.timeend()}});
  absl::StatusOr<std::vector<dao::ssidStat>> items =
      AcctDao->GetSSIDGroupStats(req.domain(), req.timestart(), req.timeend(), req.count(), req.offset());
  if (!items.ok()) return daoFailure(items.status());
  absl::StatusOr<int64_t> total = AcctDao->GetSSIDGroupStatsTotalCount(req.domain(), req.timestart(), req.timeend());
  if (!total.ok()) {
    logging::Error("Couldn't get result", {{"err", total.status()}});
    // UNKNOWN with the text, as every other data-access failure reaches the caller.
    return absl::UnknownError(total.status().message());
  }
  SsidStatisticResponse response;
  for (const dao::ssidStat& stat : *items) *response.add_item() = ToSsidItem(stat);
  response.set_totalcount(*total);
  return response;
}

}  // namespace server
