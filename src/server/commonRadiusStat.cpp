#include "server/commonRadiusStat.h"

#include <iterator>
#include <string>

#include "absl/strings/str_cat.h"
#include "db/common/callTasks.h"
#include "logging/logging.h"
#include "server/decimalParam.h"
#include "server/todayRequest.h"

namespace server {
namespace {

using Count = absl::StatusOr<int64_t> (dao::AcctDao::*)(int64_t, int64_t, const std::vector<std::string>&) const;

// Ties a counting query to the name it is logged under and the item name it is reported as. A new
// count needs just a row in the table, as the tasks, the results and the items are all sized by
// it.
struct NamedCount {
  const char* operation;
  Count count;
  const char* item;
};

// In the order they run and are shown.
constexpr NamedCount kCounts[] = {
    {"GetCommonStatConnectionsCount", &dao::AcctDao::GetCommonStatConnectionsCount,
     "zarvel.statistic.common.connections"},
    {"GetCommonStatFinishedConnectionsCount", &dao::AcctDao::GetCommonStatFinishedConnectionsCount,
     "zarvel.statistic.common.finishedConnections"},
    {"GetCommonStatUsersCount", &dao::AcctDao::GetCommonStatUsersCount, "zarvel.statistic.common.users"},
    {"GetCommonStatClientsCount", &dao::AcctDao::GetCommonStatClientsCount, "zarvel.statistic.common.clients"},
    {"GetCommonStatWrongTotalCount", &dao::AcctDao::GetCommonStatWrongTotalCount, "zarvel.statistic.common.wrong"},
    {"GetCommonStatWrongCallingstatidCount", &dao::AcctDao::GetCommonStatWrongCallingstatidCount,
     "zarvel.statistic.common.notdetected.callingstationid"},
    {"GetCommonStatWrongCalledstatidCount", &dao::AcctDao::GetCommonStatWrongCalledstatidCount,
     "zarvel.statistic.common.notdetected.calledstationid"},
    {"GetCommonStatWrongNasIPCount", &dao::AcctDao::GetCommonStatWrongNasIPCount,
     "zarvel.statistic.common.notdetected.nasipaddress"},
};

// The aggregate items: name and index into GetAccountingCommonStatistic's row. "input" is the
// users' view, so it shows the octets the network sent them (acctoutputoctets).
struct AggregateItem {
  const char* item;
  size_t index;
};
// Listed in display order, not row order: the "input" items read positions 1, 7, 5 and 3, the
// "output" ones 0, 6, 4 and 2. Position 8 is not shown. The highest index is 11, so the row must
// hold at least 12 values.
constexpr AggregateItem kAggregates[] = {
    {"zarvel.statistic.common.totalValue.inputoctets", 1}, {"zarvel.statistic.common.min.inputoctets", 7},
    {"zarvel.statistic.common.max.inputoctets", 5},        {"zarvel.statistic.common.avg.inputoctets", 3},
    {"zarvel.statistic.common.totalValue.outputoctets", 0}, {"zarvel.statistic.common.min.outputoctets", 6},
    {"zarvel.statistic.common.max.outputoctets", 4},       {"zarvel.statistic.common.avg.outputoctets", 2},
    {"zarvel.statistic.common.min.sessions", 9},           {"zarvel.statistic.common.max.sessions", 10},
    {"zarvel.statistic.common.avg.sessions", 11},
};

ItemGraphSingle Item(const char* name, double value) {
  ItemGraphSingle item;
  item.set_name(name);
  item.set_value(value);
  return item;
}

// A double is exact up to 2^53; beyond that the low digits are lost, so 9007199254740993 becomes
// 9007199254740992.
double getFloat(const dao::BigInt& i) { return i.convert_to<double>(); }

}  // namespace

absl::StatusOr<std::vector<ItemGraphSingle>> commonRadiusStat(const ParamsMap& params, const dao::AcctDao& acct) {
  const int64_t startTime = DecimalOrZero(ParamOf(params, "from"));
  const int64_t stopTime = DecimalOrZero(ParamOf(params, "to"));
  const std::vector<std::string> domainsArray = SplitDomains(ParamOf(params, "role_domains"));
  auto logCall = [&](const char* operation) {
    logging::Debug(absl::StrCat(operation, " with params: "),
                   {{"startDate", startTime}, {"stopDate", stopTime}, {"domains", domainsArray}});
  };

  // The nine queries need none of each other's answers: they run side by side.
  std::vector<int64_t> counts(std::size(kCounts));
  std::vector<dao::BigInt> row;
  std::vector<db::CallTask> tasks;
  for (size_t i = 0; i < std::size(kCounts); ++i) {
    tasks.push_back([&, i]() -> absl::Status {
      const NamedCount& c = kCounts[i];
      logCall(c.operation);
      absl::StatusOr<int64_t> count = (acct.*c.count)(startTime, stopTime, domainsArray);
      if (!count.ok()) return count.status();
      counts[i] = *count;
      return absl::OkStatus();
    });
  }
  tasks.push_back([&]() -> absl::Status {
    logCall("GetAccountingCommonStatistic");
    absl::StatusOr<std::vector<dao::BigInt>> aggregates =
        acct.GetAccountingCommonStatistic(startTime, stopTime, domainsArray);
    if (!aggregates.ok()) return aggregates.status();
    row = *std::move(aggregates);
    return absl::OkStatus();
  });
  if (absl::Status ran = db::RunSideBySide(tasks, acct.callQueryParallelism); !ran.ok()) return ran;

  std::vector<ItemGraphSingle> items;
  for (size_t i = 0; i < std::size(kCounts); ++i) items.push_back(Item(kCounts[i].item, static_cast<double>(counts[i])));
  for (const AggregateItem& a : kAggregates) items.push_back(Item(a.item, getFloat(row[a.index])));
  return items;
}

}  // namespace server
