/*
 * Answers with one page of user sessions and a total. The handler reads the window in whole
 * seconds, passes it through defaultSessionWindow with the current time, reduces the order to one
 * of two words and runs a single query. Each row becomes an item through ToSessionItem, in the
 * order the query returned.
 */
#include <ctime>

#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/bigInteger.h"
#include "server/sessionWindow.h"
#include "server/zarvelService.h"

namespace server {
namespace {

// Anything other than DESC, an unknown enum number included, gives "ASC", so the data layer
// receives one of these two words whatever the client sent.
std::string getOrderType(OrderType orderType) { return orderType == DESC ? "DESC" : "ASC"; }

// The two octet counters change sides: the item's input is what the row sent to the user.
UserSessionItem ToSessionItem(const dao::userSession& s) {
  UserSessionItem item;
  item.set_username(s.username);
  item.set_usermac(s.userMac);
  item.set_userip(s.userIp);
  item.set_apdomain(s.apDomain);
  item.set_ssid(s.ssid);
  item.set_nasmac(s.apMac);
  item.set_nasip(s.nasIp);
  // Times are carried in whole seconds, with the nanosecond part left at 0. The session time is
  // the row's own value and is not worked out from start and end, so the three need not agree.
  item.mutable_starttime()->set_seconds(s.startTime);
  item.mutable_endtime()->set_seconds(s.endTime);
  item.mutable_sessiontime()->set_seconds(s.sessionTime);
  *item.mutable_inputoctets() = ToBInteger(s.outputOctets);
  *item.mutable_outputoctets() = ToBInteger(s.inputOctets);
  return item;
}

}  // namespace

// A failure is logged and answered as an empty list with success.
absl::StatusOr<UserSessionResponse> Server::RetrieveUserSessions(grpc::ServerContext*,
                                                                 const UserSessionRequest& req) const {
  // An absent timestamp reads as 0 seconds, which defaultSessionWindow cannot tell from an
  // explicit 0.
  int64_t startTime = req.starttime().seconds();
  int64_t endTime = req.endtime().seconds();
  const std::string orderType = getOrderType(req.ordertype());
  defaultSessionWindow(startTime, endTime, static_cast<int64_t>(std::time(nullptr)));
  logging::Debug("RetrieveUserSessions params: ", {{"username", req.username()},
                                                   {"userMac", req.mac()},
                                                   {"apDomain", req.apdomain()},
                                                   {"startTime", startTime},
                                                   {"endTime", endTime},
                                                   {"ssidType", static_cast<int64_t>(req.ssidtype())},
                                                   {"count", req.count()},
                                                   {"offset", req.offset()},
                                                   {"orderType", orderType},
                                                   {"queryTotal", req.querytotal()}});
  absl::StatusOr<dao::UserSessions> sessions =
      AcctDao->RetrieveUserSessions(req.username(), req.mac(), req.apdomain(), orderType, startTime, endTime,
                                    req.ssidtype(), req.count(), req.offset(), req.querytotal());
  UserSessionResponse response;
  // Nothing has been added yet, so the reply has no items and a total of 0; the cause is found
  // only in the log.
  if (!sessions.ok()) {
    logging::Error("RetrieveUserSessionsRpc Error: ", {{"err", sessions.status()}});
    return response;
  }
  for (const dao::userSession& s : sessions->items) *response.add_items() = ToSessionItem(s);
  // Copied whether or not the request set querytotal, so without it this is whatever the data
  // layer left there.
  response.set_total(sessions->total);
  return response;
}

}  // namespace server
