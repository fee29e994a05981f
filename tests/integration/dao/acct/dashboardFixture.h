// An AcctDao over a private ClickHouse database holding the rows each test states, run with the
// process in a zone far from the server's, so that a weekday or an hour taken from the
// process's clock instead of the database's would show.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "fixtures/support/clickHouseFixture.h"
#include "gtest/gtest.h"
#include "support/zoneScope.h"

namespace dashboardtest {

using fixtures::AcctRow;
using Items = std::vector<ItemGraphSingle>;

class DashboardDao : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fixture = fixtures::ClickHouseFixture::Create("dashboard");
    ASSERT_TRUE(fixture.ok()) << fixture.status();
    ch_ = *std::move(fixture);
    dao_.DB = ch_->sharedPool();
  }

  // Seconds of a "YYYY-MM-DD hh:mm:ss" in the ClickHouse server's zone, the zone in which the
  // database tells days and hours.
  int64_t At(const std::string& serverTime) {
    auto row = ch_->pool().QueryRow("SELECT toUInt32(toDateTime(?))", {serverTime});
    EXPECT_TRUE(row.ok() && row->has_value()) << serverTime;
    if (!row.ok() || !row->has_value()) return 0;
    auto seconds = (*row)->Int64(0);
    return seconds.ok() ? *seconds : 0;
  }

  void Insert(const std::vector<AcctRow>& rows) {
    absl::Status done = ch_->Insert(rows);
    ASSERT_TRUE(done.ok()) << done;
  }

  testsupport::ZoneScope zone_{"Asia/Novosibirsk"};
  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  dao::AcctDao dao_;
};

// The value of a result that must be there; a failure is reported and gives an empty value.
template <class T>
T Ok(absl::StatusOr<T> result) {
  EXPECT_TRUE(result.ok()) << result.status();
  return result.ok() ? *std::move(result) : T{};
}

// A session at `start` from device `mac`.
inline AcctRow Session(int64_t start, std::string mac = "02:00:00:00:00:01") {
  AcctRow r;
  r.acctstarttime = start;
  r.callingstationid = std::move(mac);
  return r;
}

// Items by name, for the lists whose order the database chooses.
inline std::map<std::string, double> ByName(const Items& items) {
  std::map<std::string, double> out;
  for (const ItemGraphSingle& item : items) {
    EXPECT_TRUE(out.emplace(item.name(), item.value()).second) << "twice: " << item.name();
  }
  return out;
}

// Items in their order, for the tops.
inline std::vector<std::pair<std::string, double>> InOrder(const Items& items) {
  std::vector<std::pair<std::string, double>> out;
  for (const ItemGraphSingle& item : items) out.emplace_back(item.name(), item.value());
  return out;
}

// Every operation over a period, without domain or NAS filter, for hotspot sessions. The
// operations whose template depends on the column appear once with session time and once
// with traffic.
struct ListOperation {
  std::string name;
  std::function<absl::StatusOr<Items>(const dao::AcctDao&, int64_t, int64_t)> run;
};
struct ValueOperation {
  std::string name;
  std::function<absl::StatusOr<double>(const dao::AcctDao&, int64_t, int64_t)> run;
};
std::vector<ListOperation> EveryListOperation();
std::vector<ValueOperation> EveryValueOperation();

}  // namespace dashboardtest
