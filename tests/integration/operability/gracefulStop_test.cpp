// SIGTERM with a graceful stop configured: no new calls, the call in flight finishes, exit 0;
// a call that outlasts the grace period does not keep the process alive.
#include <signal.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "fixtures/support/statisticsDaemon.h"
#include "gtest/gtest.h"

namespace operability {
namespace {

bool Eventually(const std::function<bool()>& check) {
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    if (check()) return true;
  }
  return false;
}

// A new call on a new connection: refused once the daemon stops accepting.
bool AcceptsNewCalls(int port) {
  auto stub = Statistics::NewStub(
      grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()));
  grpc::ClientContext ctx;
  ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(2));
  VersionResponse response;
  return stub->GetVersion(&ctx, google::protobuf::Empty(), &response).ok();
}

class GracefulStop : public ::testing::Test {
 protected:
  void Start(int seconds) {
    auto daemon = fixtures::StatisticsDaemon::Start(
        "op_stop", {.relays = true, .switches = fixtures::Switches{.httpGateway = true, .gracefulStopSeconds = seconds}});
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
    fixtures::AcctRow today;
    today.acctstarttime = std::time(nullptr) - 60;
    today.acctinputoctets = 5;
    today.acctoutputoctets = 7;
    ASSERT_TRUE(d_->ch().Insert({today}).ok());
  }

  // Today's traffic asked while ClickHouse holds its answer back: the call waits in the daemon.
  std::future<std::pair<grpc::Status, BigIntegerResponse>> CallInFlight() {
    d_->chRelay().Hold();
    auto call = std::async(std::launch::async, [this] {
      BigIntegerResponse response;
      grpc::ClientContext ctx;
      ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(60));
      grpc::Status status = d_->stub().RetrieveTodayTraffic(&ctx, SsidDomain(), &response);
      return std::make_pair(status, response);
    });
    EXPECT_TRUE(Eventually([this] { return d_->chRelay().Holding(); }));
    return call;
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(GracefulStop, CallInFlightFinishesAndTheProcessEndsWithZero) {
  Start(30);
  auto call = CallInFlight();
  d_->process().Signal(SIGTERM);
  EXPECT_TRUE(Eventually([this] { return !AcceptsNewCalls(d_->grpcPort()); }));
  EXPECT_TRUE(Eventually([this] { return d_->Get("/healthz").status == 0; }));  // HTTP stopped accepting too
  EXPECT_TRUE(d_->process().Running());  // held up by the call in flight

  d_->chRelay().Release();
  auto [status, response] = call.get();
  EXPECT_TRUE(status.ok()) << status.error_message();
  EXPECT_EQ(response.bigint().value(), std::string(1, '\x0c'));  // 5 + 7 octets
  EXPECT_EQ(d_->process().WaitForExit(std::chrono::seconds(30)), 0);
  const std::string log = d_->process().Stdout();
  EXPECT_NE(log.find("Stopping: no new calls are accepted"), std::string::npos) << log;
  EXPECT_NE(log.find("level=error msg=\"serving ended: stopped by SIGTERM\""), std::string::npos) << log;
}

TEST_F(GracefulStop, CallsOutlastingTheGracePeriodAreAbandoned) {
  Start(1);
  auto call = CallInFlight();
  d_->process().Signal(SIGINT);
  EXPECT_EQ(d_->process().WaitForExit(std::chrono::seconds(30)), 0);
  EXPECT_FALSE(call.get().first.ok());
  d_->chRelay().Release();
  const std::string log = d_->process().Stdout();
  EXPECT_NE(log.find("Calls still running after the grace period are abandoned"), std::string::npos) << log;
  EXPECT_NE(log.find("serving ended: stopped by SIGINT"), std::string::npos) << log;
}

}  // namespace
}  // namespace operability
