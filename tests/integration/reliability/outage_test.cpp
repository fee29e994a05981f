// The daemon while one of its databases is gone or never answers: calls that need that
// database fail with the database client's own text (or answer empty where the method is
// meant to), calls that do not need it go on as before, the process stays up, and once the
// database is back the next calls succeed without a restart. The shared test servers are never
// touched: each database sits behind a relay the test turns against the daemon.
#include <future>
#include <map>
#include <string>

#include "absl/strings/match.h"
#include "fixtures/support/statisticsDaemon.h"
#include "gtest/gtest.h"
#include "operability/probes.h"
#include "reliability/callTable.h"
#include "reliability/dataSet.h"

namespace reliability {
namespace {

const CallCase& Case(const std::string& name) {
  for (const CallCase& c : CallCases()) {
    if (c.Name() == name) return c;
  }
  ADD_FAILURE() << "no call case " << name;
  return CallCases().back();
}

class Outage : public ::testing::Test {
 protected:
  void Start(const std::string& clickHouseOptions = "", const std::map<std::string, std::string>& settings = {}) {
    auto d = fixtures::StatisticsDaemon::Start(
        "outage", {.logLevel = "info", .relays = true, .clickHouseOptions = clickHouseOptions, .settings = settings});
    ASSERT_TRUE(d.ok()) << d.status();
    d_ = *std::move(d);
    ASSERT_TRUE(FillDataSet(d_->ch(), d_->mysql()).ok());
  }

  Answer CallBase(const CallCase& c) {
    absl::StatusOr<std::unique_ptr<google::protobuf::Message>> request = Request(c);
    if (!request.ok()) return {grpc::Status(grpc::StatusCode::INTERNAL, std::string(request.status().message())), {}};
    return Call(d_->channel(), c.method, **request);
  }

  // Every call succeeds; the ones that answer empty on a failure have something to answer here,
  // so that an empty answer during an outage means the failure.
  void ExpectEveryCallAnswers() {
    for (const CallCase& c : CallCases()) {
      Answer a = CallBase(c);
      ASSERT_TRUE(a.status.ok()) << c.Name() << ": " << a.status.error_code() << " " << a.status.error_message();
      if (c.emptyOnFailure) {
        EXPECT_GT(a.response->ByteSizeLong(), 0u) << c.Name();
      }
    }
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(Outage, EachDatabaseGoesAwayAndComesBack) {
  Start();
  ExpectEveryCallAnswers();
  struct Side {
    const char* name;
    Database database;
    testsupport::TcpRelay& relay;
  };
  for (const Side& side : {Side{"ClickHouse", kClickHouse, d_->chRelay()}, Side{"MariaDB", kMySql, d_->mysqlRelay()}}) {
    SCOPED_TRACE(side.name);
    side.relay.Down();
    for (const CallCase& c : CallCases()) {
      SCOPED_TRACE(c.Name());
      d_->Mark();
      Answer a = CallBase(c);
      if ((c.databases & side.database) == 0) {
        EXPECT_TRUE(a.status.ok()) << a.status.error_code() << " " << a.status.error_message();
      } else if (c.emptyOnFailure) {
        ASSERT_TRUE(a.status.ok()) << a.status.error_code() << " " << a.status.error_message();
        EXPECT_EQ(a.response->ByteSizeLong(), 0u) << a.response->ShortDebugString();
      } else {
        EXPECT_EQ(a.status.error_code(), grpc::StatusCode::UNKNOWN) << a.status.error_message();
        EXPECT_FALSE(a.status.error_message().empty());
        // The caller reads the text the database client gave, the one the daemon logs.
        const std::string log = d_->SinceMark();
        EXPECT_TRUE(absl::StrContains(log, "Problems with dao")) << log;
        EXPECT_TRUE(absl::StrContains(log, a.status.error_message())) << a.status.error_message() << "\n" << log;
      }
    }
    EXPECT_TRUE(d_->process().Running());
    side.relay.Up();
    ExpectEveryCallAnswers();
  }
}

TEST_F(Outage, AClickHouseThatNeverAnswersTimesOut) {
  Start("read_timeout=1");
  const CallCase& traffic = Case("RetrieveTodayTraffic");
  const CallCase& registrations = Case("GetRadiusKeyValueDiagram/TOTAL_CREATED_USERS_BY_DEV_TYPE");
  ASSERT_TRUE(CallBase(traffic).status.ok());
  d_->chRelay().Hold();
  Answer held = CallBase(traffic);
  EXPECT_TRUE(d_->chRelay().Holding());  // the query did reach the relay and waited there
  EXPECT_EQ(held.status.error_code(), grpc::StatusCode::UNKNOWN) << held.status.error_message();
  EXPECT_TRUE(absl::StrContains(held.status.error_message(), "timed out")) << held.status.error_message();
  EXPECT_TRUE(CallBase(Case("GetVersion")).status.ok());
  EXPECT_TRUE(CallBase(registrations).status.ok());
  d_->chRelay().Release();
  Answer after = CallBase(traffic);
  EXPECT_TRUE(after.status.ok()) << after.status.error_message();
}

// While a MariaDB query waits, it holds up nothing but its own call; with the default read
// time-out (an hour) it gets its answer once the server speaks again.
TEST_F(Outage, AMariaDbThatDoesNotAnswerHoldsOnlyItsOwnCall) {
  Start();
  const CallCase& registrations = Case("GetRadiusKeyValueDiagram/TOTAL_CREATED_USERS_BY_DEV_TYPE");
  d_->mysqlRelay().Hold();
  std::future<Answer> pending = std::async(std::launch::async, [&] { return CallBase(registrations); });
  ASSERT_TRUE(operability::Eventually([&] { return d_->mysqlRelay().Holding(); }));
  EXPECT_TRUE(CallBase(Case("GetVersion")).status.ok());
  EXPECT_TRUE(CallBase(Case("RetrieveTodayTraffic")).status.ok());
  d_->mysqlRelay().Release();
  Answer held = pending.get();
  ASSERT_TRUE(held.status.ok()) << held.status.error_message();
  EXPECT_GT(held.response->ByteSizeLong(), 0u);
}

// MySQLReadTimeoutSeconds bounds the wait: the held call fails with the client's time-out, and
// the next call, once the server answers again, succeeds on a fresh connection.
TEST_F(Outage, AMariaDbThatNeverAnswersTimesOutWhenAReadTimeOutIsSet) {
  Start("", {{"MySQLReadTimeoutSeconds", "1"}});
  const CallCase& registrations = Case("GetRadiusKeyValueDiagram/TOTAL_CREATED_USERS_BY_DEV_TYPE");
  ASSERT_TRUE(CallBase(registrations).status.ok());
  d_->mysqlRelay().Hold();
  Answer held = CallBase(registrations);
  EXPECT_TRUE(d_->mysqlRelay().Holding());
  EXPECT_EQ(held.status.error_code(), grpc::StatusCode::UNKNOWN) << held.status.error_message();
  EXPECT_FALSE(held.status.error_message().empty());
  EXPECT_TRUE(CallBase(Case("RetrieveTodayTraffic")).status.ok());
  d_->mysqlRelay().Release();
  Answer after = CallBase(registrations);
  EXPECT_TRUE(after.status.ok()) << after.status.error_message();
  EXPECT_TRUE(d_->process().Running());
}

}  // namespace
}  // namespace reliability
