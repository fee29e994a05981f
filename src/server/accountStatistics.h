// The wire form of an account's totals, shared by the single-account and account-list methods.
// Pure; safe from any thread.
#pragma once

#include "dao/acct/entityTypes.h"
#include "statistic.pb.h"

namespace server {

// Every sum as a BInteger, the row count and the MACs. The drop counters are not reported and
// stay absent.
AccountStatistics ToAccountStatistics(const dao::AccountStat& stat);

}  // namespace server
