#include "dao/acct/AcctDao.h"
#include "dao/utils/orderCause.h"
#include "db/common/callTasks.h"
#include "logging/logging.h"
#include "server/accountStatistics.h"
#include "server/utils.h"
#include "server/zarvelService.h"

namespace server {

absl::StatusOr<AccountStatisticsResponse> Server::RetrieveRadiusUserAccountsTimeStatistics(
    grpc::ServerContext*, const UserDomainTimePage& req) const {
  int64_t timeStart = req.timestart();
  int64_t timeEnd = req.timeend();
  checkEmptyDate(timeStart, timeEnd);
  // Pages count from 1. Page 0 wraps to the last 32-bit page, which holds no account, while the
  // total still counts them all.
  const uint32_t zeroBasedPage = req.page() - 1u;
  const dao::OrderLimit cause{dao::GetOrderCause(req.orderby(), req.ordertype(), req.count(), zeroBasedPage)};
  logging::Fields params = {{"userName", req.username()},
                            {"domain", req.domain()},
                            {"timeStart", timeStart},
                            {"timeEnd", timeEnd}};

  // The count and the page need nothing of each other.
  uint64_t total = 0;
  std::vector<dao::AccountStat> accounts;
  absl::Status ran = db::RunSideBySide(
      {[&]() -> absl::Status {
         logging::Debug("GetAccountingListSizeAsLong with params: ", params);
         absl::StatusOr<uint64_t> size =
             AcctDao->GetAccountingListSizeAsLong(req.username(), req.domain(), timeStart, timeEnd);
         if (!size.ok()) return daoFailure(size.status());
         total = *size;
         return absl::OkStatus();
       },
       [&]() -> absl::Status {
         logging::Fields withCause = params;
         withCause.push_back({"cause", cause.OrderCause.text()});
         logging::Debug("GetRadiusUserStatsticsOnlyRadacct with params: ", std::move(withCause));
         absl::StatusOr<std::vector<dao::AccountStat>> page =
             AcctDao->GetRadiusUserStatsticsOnlyRadacct(req.username(), req.domain(), timeStart, timeEnd, &cause);
         if (!page.ok()) return daoFailure(page.status());
         accounts = *std::move(page);
         return absl::OkStatus();
       }},
      AcctDao->callQueryParallelism);
  if (!ran.ok()) return ran;

  AccountStatisticsResponse response;
  for (const dao::AccountStat& account : accounts) *response.add_account() = ToAccountStatistics(account);
  response.set_totalcount(total);
  return response;
}

}  // namespace server
