/*
 * Answers with today's traffic of an SSID over a list of domains as one big integer. SplitDomains
 * turns the request's domain text into the list that is both logged and queried. Traffic of 0 is
 * sent as a BInteger without bytes.
 */
#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/constants.h"
#include "server/todayRequest.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {

absl::StatusOr<BigIntegerResponse> Server::RetrieveTodayTraffic(grpc::ServerContext*,
                                                                const SsidDomain& req) const {
  std::vector<std::string> domains = SplitDomains(req.domain());
  logging::Debug(kSentRequestToDao, {{"ssid", req.ssid()}, {"domains", domains}});
  absl::StatusOr<dao::BigInt> traffic = AcctDao->GetTodayTraffic(req.ssid(), domains);
  if (!traffic.ok()) return daoFailure(traffic.status());
  BigIntegerResponse response;
  *response.mutable_bigint() = ToBInteger(*traffic);
  return response;
}

}  // namespace server
