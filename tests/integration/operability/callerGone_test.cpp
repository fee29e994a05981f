// A call whose caller has gone sends no more queries: while the first of the many queries of an
// AP-domain tree waits in the relay, the caller cancels the call or its deadline passes; the
// daemon stops at the next query, ends the call with the caller's code, and answers the next
// call in full. Queries are counted by the daemon itself, on /metrics.
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "absl/strings/str_cat.h"
#include "fixtures/support/statisticsDaemon.h"
#include "gtest/gtest.h"
#include "operability/probes.h"

namespace operability {
namespace {

constexpr int kLeafs = 300;  // one query per node: the whole call sends kLeafs + 1
const std::string kChQueries = "zarvel_db_queries_total{database=\"clickhouse\"}";
constexpr char kStopRecord[] = "level=info msg=\"Call stopped before its next query: the caller no longer waits\"";

DomainTreeWithSsid ManyNodes() {
  DomainTreeWithSsid req;
  req.mutable_domains()->set_domain("city.net");
  for (int i = 0; i < kLeafs; ++i) req.mutable_domains()->add_leafs()->set_domain(absl::StrCat("ap", i, ".city.net"));
  req.set_timestart(1000);
  req.set_timeend(2000);
  return req;
}

std::string CallsEndedWith(const std::string& code) {
  return absl::StrCat("zarvel_calls_total{method=\"RetrieveAPDomainTimeStatistics\",transport=\"grpc\",code=\"", code,
                      "\"}");
}

// The log lines that hold both parts.
size_t Lines(const std::string& log, const std::string& part, const std::string& other) {
  std::istringstream lines(log);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos && line.find(other) != std::string::npos;
  return n;
}

struct Departure {
  const char* name;
  bool byDeadline;  // else the caller cancels
  grpc::StatusCode code;
  const char* codeName;
};

class CallerGone : public ::testing::Test {
 protected:
  void SetUp() override {
    auto daemon = fixtures::StatisticsDaemon::Start(
        "op_gone", {.relays = true, .switches = fixtures::Switches{.httpGateway = true, .perNodeApDomains = true}});  // for /metrics
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
  }
  double Metric(const std::string& series) { return Sample(d_->Get("/metrics").body, series); }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(CallerGone, DaemonStopsAtTheNextQueryAndAnswersTheNextCallInFull) {
  const Departure departures[] = {
      {"cancelled", false, grpc::StatusCode::CANCELLED, "CANCELLED"},
      {"deadline passed", true, grpc::StatusCode::DEADLINE_EXCEEDED, "DEADLINE_EXCEEDED"},
  };
  for (const Departure& how : departures) {
    SCOPED_TRACE(how.name);
    const double queriesBefore = Metric(kChQueries);
    d_->chRelay().Hold();
    grpc::ClientContext ctx;
    const auto deadline = std::chrono::system_clock::now() + std::chrono::seconds(3);
    if (how.byDeadline) ctx.set_deadline(deadline);
    auto call = std::async(std::launch::async, [this, &ctx] {
      ApDomainStatisticResponse response;
      return d_->stub().RetrieveAPDomainTimeStatistics(&ctx, ManyNodes(), &response);
    });
    if (how.byDeadline) {
      EXPECT_EQ(call.get().error_code(), how.code);
      // The daemon's deadline runs from when the call reached it, a little after the caller's:
      // past both, it is the deadline the daemon finds, not the cancel that follows it.
      std::this_thread::sleep_until(deadline + std::chrono::seconds(1));
    } else {
      EXPECT_TRUE(Eventually([this] { return d_->chRelay().Holding(); }));  // the first query waits
      ctx.TryCancel();
      EXPECT_EQ(call.get().error_code(), how.code);
    }
    d_->chRelay().Release();
    ASSERT_TRUE(Eventually([&] { return Metric(CallsEndedWith(how.codeName)) == 1; }))
        << d_->Get("/metrics").body;
    EXPECT_LT(Metric(kChQueries) - queriesBefore, kLeafs + 1);
  }
  const std::string log = d_->process().Stdout();
  EXPECT_EQ(Lines(log, kStopRecord, "method=RetrieveAPDomainTimeStatistics"), 2u) << log;

  const double queriesBefore = Metric(kChQueries);
  ApDomainStatisticResponse response;
  grpc::ClientContext ctx;
  grpc::Status status = d_->stub().RetrieveAPDomainTimeStatistics(&ctx, ManyNodes(), &response);
  ASSERT_TRUE(status.ok()) << status.error_message();
  ASSERT_EQ(response.statistic_size(), 1);
  ASSERT_EQ(response.statistic(0).leaf_size(), kLeafs);
  EXPECT_EQ(response.statistic(0).leaf(kLeafs - 1).domain(), absl::StrCat("ap", kLeafs - 1, ".city.net"));
  EXPECT_EQ(Metric(kChQueries) - queriesBefore, kLeafs + 1);
  EXPECT_EQ(Metric(CallsEndedWith("OK")), 1);
}

}  // namespace
}  // namespace operability
