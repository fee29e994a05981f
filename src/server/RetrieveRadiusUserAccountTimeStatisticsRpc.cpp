/*
 * Answers with the totals and MAC addresses of one account over a time range. It takes two
 * data-access calls in a fixed order: the first creates the account's record, the second adds the
 * MACs to that same record, and ToAccountStatistics then converts it.
 */
#include "dao/acct/AcctDao.h"
#include "logging/logging.h"
#include "server/accountStatistics.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {

absl::StatusOr<AccountStatisticResponse> Server::RetrieveRadiusUserAccountTimeStatistics(
    grpc::ServerContext*, const UserDomain& req) const {
  int64_t timeStart = req.timestart();
  int64_t timeEnd = req.timeend();
  checkEmptyDate(timeStart, timeEnd);
  logging::Debug("GetRadiusUserAccountStatistics with params: ", {{"userName", req.username()},
                                                                  {"domain", req.domain()},
                                                                  {"timeStart", timeStart},
                                                                  {"timeEnd", timeEnd}});
  NameDomain account;
  account.set_name(req.username());
  account.set_domain(req.domain());
  absl::StatusOr<dao::AccountStat> stat = AcctDao->GetRadiusUserAccountStatistics(timeStart, timeEnd, account);
  if (!stat.ok()) return daoFailure(stat.status());

  // The "userName" field holds the whole account as text, in its state before the MACs are filled
  // in.
  logging::Debug("FillRadiusUserAccountMACs with params: ",
                 {{"userName", ToAccountStatistics(*stat).ShortDebugString()},
                  {"timeStart", timeStart},
                  {"timeEnd", timeEnd}});
  // Works on the record in place, so it has to come before the final conversion. If it fails, the
  // totals already fetched are dropped too.
  if (absl::Status filled = AcctDao->FillRadiusUserAccountMACs(*stat, timeStart, timeEnd); !filled.ok()) {
    return daoFailure(filled);
  }
  AccountStatisticResponse response;
  *response.mutable_stat() = ToAccountStatistics(*stat);
  return response;
}

}  // namespace server
