/*
 * Answers with the session count and the traffic in both directions for one SSID, all taken from a
 * single row of big integers.
 */
#include <limits>

#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/constants.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {

absl::StatusOr<GuestStatisticResponse> Server::RetrieveGuestStatistics(grpc::ServerContext*,
                                                                       const Ssid& req) const {
  logging::Debug(kSentRequestToDao, {{"ssid", req.ssid()}});
  // The row is read by position: 0 is the session count, 1 upstream and 2 downstream, so a
  // successful answer must hold at least three values.
  absl::StatusOr<std::vector<dao::BigInt>> stats = AcctDao->GetGuestStatistics(req.ssid());
  if (!stats.ok()) return daoFailure(stats.status());
  GuestStatisticResponse response;
  // The row count travels as its low 64 bits.
  response.set_sessions(static_cast<uint64_t>((*stats)[0] & std::numeric_limits<uint64_t>::max()));
  *response.mutable_upstreamtraffic() = ToBInteger((*stats)[1]);
  *response.mutable_downstreamtraffic() = ToBInteger((*stats)[2]);
  return response;
}

}  // namespace server
