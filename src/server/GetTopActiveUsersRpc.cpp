/*
 * Answers with one page of users and their traffic, taken from a single data-access query. The
 * handler turns the request's user category into an SSID type, hands the ordering, time range and
 * paging on as sent, and has ToActiveUser convert the rows in the order the query gave them.
 */
#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/constants.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {
namespace {

ActiveUser ToActiveUser(const dao::activeUserStat& stat) {
  ActiveUser user;
  user.set_username(stat.username);
  user.set_domain(stat.domain);
  *user.mutable_octetstotal() = ToBInteger(stat.octetsTotal);
  *user.mutable_octetsin() = ToBInteger(stat.octetsIn);
  *user.mutable_octetsout() = ToBInteger(stat.octetsOut);
  // The averages are set directly, while the three sums above go through ToBInteger, which sends a
  // negative sum as 0.
  user.set_octetstotalavg(stat.octetsTotalAvg);
  user.set_octetsinavg(stat.octetsInAvg);
  user.set_octetsoutavg(stat.octetsOutAvg);
  return user;
}

}  // namespace

absl::StatusOr<TopActiveUsersResponse> Server::GetTopActiveUsers(grpc::ServerContext*,
                                                                 const DomainWithCategory& req) const {
  const SsidType ssidtype = getSsidTypeByUserCategory(req.usercategory());
  logging::Debug(kSentRequestToDao, {{"domain", req.domain()},
                                     {"timeStart", req.timestart()},
                                     {"timeEnd", req.timeend()},
                                     {"ssidtype", ssidtype},
                                     {"orderBy", req.orderby()}});
  absl::StatusOr<dao::TopActiveUsers> top = AcctDao->GetTopActiveUsers(
      req.domain(), req.orderby(), req.timestart(), req.timeend(), req.count(), req.offset(), ssidtype);
  if (!top.ok()) return daoFailure(top.status());
  TopActiveUsersResponse response;
  // The total is the data layer's own figure, not the length of the array below, which holds just
  // the requested page.
  response.set_totalcount(top->totalCount);
  for (const dao::activeUserStat& user : top->users) *response.add_array() = ToActiveUser(user);
  return response;
}

}  // namespace server
