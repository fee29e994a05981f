/*
 * Answers with traffic and distinct client and login counts of an access-point domain, one item
 * per SSID type row. The handler reads the window in whole seconds, passes it through
 * defaultSessionWindow together with the current time, and then logs and queries with the result.
 */
#include <ctime>

#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/sessionWindow.h"
#include "server/zarvelService.h"

namespace server {
namespace {

DomainSsidTypeStatItem ToSsidTypeItem(const dao::DomainSsidTypeStat& stat) {
  DomainSsidTypeStatItem item;
  item.set_ssidtype(stat.ssidtype);
  item.set_unicmac(stat.unicMac);
  item.set_uniclogin(stat.unicLogin);
  *item.mutable_inputoctets() = ToBInteger(stat.inputOctets);
  *item.mutable_outputoctets() = ToBInteger(stat.outputOctets);
  return item;
}

}  // namespace

// A failure is logged and answered as an empty list with success.
absl::StatusOr<DomainSsidTypeStatResponse> Server::RetrieveDomainSsidTypeStatistic(
    grpc::ServerContext*, const DomainSsidTypeStatRequest& req) const {
  // A timestamp missing from the request reads as 0 seconds, the same as an explicit 0, and a
  // fraction of a second is dropped.
  int64_t startTime = req.starttime().seconds();
  int64_t endTime = req.endtime().seconds();
  defaultSessionWindow(startTime, endTime, static_cast<int64_t>(std::time(nullptr)));
  logging::Debug("RetrieveDomainSsidTypeStatistic params: ",
                 {{"apDomain", req.apdomain()}, {"startTime", startTime}, {"endTime", endTime}});
  absl::StatusOr<std::vector<dao::DomainSsidTypeStat>> stats =
      AcctDao->GetDomainSsidTypeStatistic(req.apdomain(), startTime, endTime);
  DomainSsidTypeStatResponse response;
  // The response is still empty at this point, and the error goes to the log instead of through
  // daoFailure.
  if (!stats.ok()) {
    logging::Error("RetrieveDomainSsidTypeStatisticRpc Error: ", {{"err", stats.status()}});
    return response;
  }
  for (const dao::DomainSsidTypeStat& stat : *stats) *response.add_items() = ToSsidTypeItem(stat);
  return response;
}

}  // namespace server
