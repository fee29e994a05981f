// RetrieveRadiusSSIDGroupStatistics when its last query, the number of groups, fails after the
// page and the summary were read: the method in-process over a private ClickHouse database,
// the count query stopped the way a pool stops a query whose call is no longer wanted.
#include <atomic>
#include <memory>
#include <string>

#include "db/common/callScope.h"
#include "integration/dao/acct/entityDb.h"
#include "logging/logging.h"
#include "server/zarvelService.h"
#include "support/capturingSink.h"

namespace entities {
namespace {

// Keeps every record and notes when the count query is about to run (it is logged first).
class CountQueryWatch : public testsupport::CapturingSink {
 public:
  void Write(const logging::Record& record) override {
    if (record.message.rfind("select count(distinct", 0) == 0) countQueryLogged = true;
    CapturingSink::Write(record);
  }
  std::atomic<bool> countQueryLogged{false};
};

class SsidGroupsServer : public EntityDb {
 protected:
  void SetUp() override {
    EntityDb::SetUp();
    logging::SetLevel(logging::Level::kDebug);
    logging::SetSinks({watch_});
  }
  void TearDown() override {
    logging::SetOutputs(outputs_);
    logging::SetLevel(level_);
  }

  logging::Outputs outputs_ = logging::CurrentOutputs();
  logging::Level level_ = logging::GetLevel();
  std::shared_ptr<CountQueryWatch> watch_ = std::make_shared<CountQueryWatch>();
};

TEST_F(SsidGroupsServer, AFailingCountReachesTheCallerAsUnknown) {
  Insert({RowAt(kT).ssid("Guest").user("u1", "a.example")});
  // One query after another, so that the page and the summary are read before the count.
  dao::AcctDao dao = dao_;
  dao.callQueryParallelism = 1;
  const server::Server server(std::make_shared<const dao::AcctDao>(dao), nullptr, nullptr, "test");
  DomainTime req;
  req.set_domain("a.example");
  req.set_timestart(kT);
  req.set_timeend(kT + 100);

  // Wanted until the count query: the page and the summary are read, the count fails with a
  // code of its own.
  int asked = 0;
  db::CallScope scope([&]() {
    ++asked;
    return watch_->countQueryLogged ? absl::DeadlineExceededError("the caller's deadline has passed")
                                    : absl::OkStatus();
  });
  absl::StatusOr<SsidStatisticResponse> resp = server.RetrieveRadiusSSIDGroupStatistics(nullptr, req);
  ASSERT_TRUE(watch_->countQueryLogged);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.status().code(), absl::StatusCode::kUnknown) << resp.status();
  EXPECT_EQ(resp.status().message(), "the caller's deadline has passed");
  EXPECT_GE(asked, 3);  // the page and the summary ran
  const std::vector<std::string> errors = watch_->Messages(logging::Level::kError);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Couldn't get result");
}

}  // namespace
}  // namespace entities
