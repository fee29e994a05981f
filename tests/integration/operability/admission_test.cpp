// The admission limits of the real daemon, every limit at 1, over databases it reaches through
// relays: a query waits for its turn without a connection, a waiting call ends with its caller's
// code when the caller cancels or its deadline passes, many callers never have more than one
// query (one connection) per database at once and get the answers they get alone, and a heavy
// call waits for the heavy call before it while other calls go on. Queues are read on /metrics.
#include <chrono>
#include <ctime>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "absl/strings/str_cat.h"
#include "fixtures/support/statisticsDaemon.h"
#include "google/protobuf/util/json_util.h"
#include "google/protobuf/util/message_differencer.h"
#include "gtest/gtest.h"
#include "operability/probes.h"

namespace operability {
namespace {

constexpr int64_t kT = 1'700'000'000;
const std::string kChQueue = "zarvel_db_queue_length{database=\"clickhouse\"}";
const std::string kMyQueue = "zarvel_db_queue_length{database=\"mysql\"}";
const std::string kHeavyQueue = "zarvel_heavy_calls_queue_length";
const std::string kChOpen = "zarvel_db_connections_open{database=\"clickhouse\"}";

template <class Req>
Req Parse(const std::string& json) {
  Req req;
  EXPECT_TRUE(google::protobuf::util::JsonStringToMessage(json, &req).ok()) << json;
  return req;
}

const std::string& Window() {
  static const std::string window = absl::StrCat(R"("timeStart": )", kT - 86400, R"(, "timeEnd": )", kT + 86400);
  return window;
}

ApDomainTimeActionValue Traffic() {
  return Parse<ApDomainTimeActionValue>(R"({"apDomain": "lobby.a.example", "action": "TOTAL_TRAFFIC", )" + Window() +
                                        "}");
}

ApDomainTimeActionValue UserReturn() {
  return Parse<ApDomainTimeActionValue>(R"({"apDomain": "a.example", "action": "TOTAL_USER_RETURN", )" + Window() +
                                        R"(, "params": [{"name": "return_period_s", "value": "60"}]})");
}

std::string CallsEnded(const std::string& method, const std::string& code) {
  return absl::StrCat("zarvel_calls_total{method=\"", method, "\",transport=\"grpc\",code=\"", code, "\"}");
}

class Admission : public ::testing::Test {
 protected:
  void SetUp() override {
    auto daemon = fixtures::StatisticsDaemon::Start("op_admit", {.relays = true,
                                                                 .switches = fixtures::Switches{
                                                                     .httpGateway = true,
                                                                     .maxConcurrentQueries = 1,
                                                                     .mysqlMaxConcurrentQueries = 1,
                                                                     .maxConcurrentHeavyCalls = 1}});
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
    std::vector<fixtures::AcctRow> sessions;
    std::vector<fixtures::RadstatRow> registrations;
    for (int i = 0; i < 6; ++i) {
      fixtures::AcctRow s;
      s.username = absl::StrCat("user", i);
      s.acctstarttime = kT + 600 * i;
      s.acctsessiontime = 60 * (i + 1);
      s.acctinputoctets = 1000 * (i + 1);
      s.acctoutputoctets = 7000 * (i + 1);
      s.acctapdomain = "lobby.a.example";
      s.callingstationid = absl::StrCat("02:00:00:00:00:0", i);
      sessions.push_back(s);
      fixtures::RadstatRow r;
      r.username = s.username;
      r.create_date = kT - 600;
      r.dev_type = i % 2 == 0 ? "phone" : "laptop";
      registrations.push_back(r);
    }
    ASSERT_TRUE(d_->ch().Insert(sessions).ok());
    ASSERT_TRUE(d_->mysql().Insert(registrations).ok());
  }

  double Metric(const std::string& series) { return Sample(d_->Get("/metrics").body, series); }

  // A call on its own thread, with a deadline `seconds` from now unless 0.
  template <class Req, class Resp>
  std::future<std::pair<grpc::Status, Resp>> Start(
      grpc::Status (Statistics::Stub::*method)(grpc::ClientContext*, const Req&, Resp*), Req req,
      grpc::ClientContext& ctx, int seconds = 0) {
    if (seconds > 0) ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
    return std::async(std::launch::async, [this, method, req, &ctx] {
      Resp resp;
      grpc::Status status = (d_->stub().*method)(&ctx, req, &resp);
      return std::make_pair(status, resp);
    });
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(Admission, AQueryWaitsItsTurnWithoutAConnectionAndLeavesWithItsCaller) {
  using S = Statistics::Stub;
  DoubleResponse alone;
  {
    grpc::ClientContext ctx;
    ASSERT_TRUE(d_->stub().GetRadiusCountValue(&ctx, Traffic(), &alone).ok());
    ASSERT_GT(alone.value(), 0);
  }

  d_->chRelay().Hold();
  grpc::ClientContext first, timed, cancelled;
  auto running = Start(&S::GetRadiusCountValue, Traffic(), first);
  ASSERT_TRUE(Eventually([this] { return d_->chRelay().Holding(); }));  // its query has its turn
  const double open = Metric(kChOpen);
  auto deadlined = Start(&S::GetRadiusCountValue, Traffic(), timed, 3);
  auto leaving = Start(&S::GetRadiusCountValue, Traffic(), cancelled);
  ASSERT_TRUE(Eventually([this] { return Metric(kChQueue) == 2; })) << d_->Get("/metrics").body;
  EXPECT_EQ(Metric(kChOpen), open);  // the waiting queries hold no connection

  EXPECT_EQ(deadlined.get().first.error_code(), grpc::StatusCode::DEADLINE_EXCEEDED);
  EXPECT_TRUE(Eventually([this] { return Metric(kChQueue) == 1; }));
  cancelled.TryCancel();
  EXPECT_EQ(leaving.get().first.error_code(), grpc::StatusCode::CANCELLED);
  EXPECT_TRUE(Eventually([this] { return Metric(kChQueue) == 0; }, std::chrono::seconds(2)));
  EXPECT_EQ(Metric(kChOpen), open);

  d_->chRelay().Release();
  auto [status, answer] = running.get();
  ASSERT_TRUE(status.ok()) << status.error_message();
  EXPECT_EQ(answer.value(), alone.value());
  EXPECT_TRUE(Eventually([this] {
    return Metric(CallsEnded("GetRadiusCountValue", "DEADLINE_EXCEEDED")) == 1 &&
           Metric(CallsEnded("GetRadiusCountValue", "CANCELLED")) == 1;
  })) << d_->Get("/metrics").body;
  // Nobody waits any more, and the next call has its turn at once.
  DoubleResponse after;
  grpc::ClientContext ctx;
  ASSERT_TRUE(d_->stub().GetRadiusCountValue(&ctx, Traffic(), &after).ok());
  EXPECT_EQ(after.value(), alone.value());
}

TEST_F(Admission, ManyCallersSendOneQueryAtATimePerDatabaseAndGetTheirAnswers) {
  // Calls whose queries run side by side: nine counts of ClickHouse, a breakdown and a total of
  // MySQL, a page, summary and count of ClickHouse; and a user return, whose registrations are
  // read row by row.
  const auto common = Parse<FunctionParam>(absl::StrCat(R"({"function": "COMMON_RADIUS_STATISTIC", "params": [)",
                                                        R"({"name": "from", "value": ")", kT - 7200, R"("}, )",
                                                        R"({"name": "to", "value": ")", kT + 7200, R"("}]})"));
  const auto devices =
      Parse<ApDomainTimeActionDiagram>(R"({"action": "TOTAL_CREATED_USERS_BY_DEV_TYPE", )" + Window() + "}");
  const auto groups = Parse<DomainTime>(R"({"domain": "a.example", "count": 10, )" + Window() + "}");
  struct Answers {
    StatisticResponse common;
    GraphResponse devices;
    SsidStatisticResponse groups;
    DoubleResponse returns;
    grpc::Status status;
  };
  auto ask = [&]() {
    Answers a;
    for (int i = 0; i < 3 && a.status.ok(); ++i) {
      grpc::ClientContext c1, c2, c3, c4;
      a.status = d_->stub().RetrieveTimeStatistic(&c1, common, &a.common);
      if (a.status.ok()) a.status = d_->stub().GetRadiusKeyValueDiagram(&c2, devices, &a.devices);
      if (a.status.ok()) a.status = d_->stub().RetrieveRadiusSSIDGroupStatistics(&c3, groups, &a.groups);
      if (a.status.ok()) a.status = d_->stub().GetRadiusCountValue(&c4, UserReturn(), &a.returns);
    }
    return a;
  };
  const Answers alone = ask();
  ASSERT_TRUE(alone.status.ok()) << alone.status.error_message();
  ASSERT_GT(alone.devices.item_size(), 0);

  std::vector<std::future<Answers>> callers;
  // MySQL answers in a millisecond here: held for a moment, so that its callers surely meet.
  d_->mysqlRelay().Hold();
  for (int i = 0; i < 8; ++i) callers.push_back(std::async(std::launch::async, ask));
  const bool met = Eventually([this] { return Metric(kMyQueue) >= 2; });
  d_->mysqlRelay().Release();
  EXPECT_TRUE(met);
  for (auto& caller : callers) {
    Answers got = caller.get();
    ASSERT_TRUE(got.status.ok()) << got.status.error_message();
    using google::protobuf::util::MessageDifferencer;
    EXPECT_TRUE(MessageDifferencer::Equals(got.common, alone.common)) << got.common.ShortDebugString();
    EXPECT_TRUE(MessageDifferencer::Equals(got.devices, alone.devices)) << got.devices.ShortDebugString();
    EXPECT_TRUE(MessageDifferencer::Equals(got.groups, alone.groups)) << got.groups.ShortDebugString();
    EXPECT_EQ(got.returns.value(), alone.returns.value());
  }
  // One query at a time needs one connection: the one start-up opened, reused throughout.
  EXPECT_EQ(d_->chRelay().PeakLinks(), 1);
  EXPECT_EQ(d_->mysqlRelay().PeakLinks(), 1);
  // And the callers did meet: some queries waited for their turn.
  const std::string text = d_->Get("/metrics").body;
  for (const char* database : {"clickhouse", "mysql"}) {
    const std::string labels = absl::StrCat("{database=\"", database, "\"");
    const double waits = Sample(text, absl::StrCat("zarvel_db_queue_wait_seconds_count", labels, "}"));
    const double quick = Sample(text, absl::StrCat("zarvel_db_queue_wait_seconds_bucket", labels, ",le=\"0.005\"}"));
    EXPECT_GT(waits - quick, 0) << database << "\n" << text;
  }
}

TEST_F(Admission, AHeavyCallWaitsForTheHeavyCallBeforeItWhileOtherCallsGoOn) {
  using S = Statistics::Stub;
  d_->chRelay().Hold();
  grpc::ClientContext heavy, second, light;
  auto running = Start(&S::GetRadiusCountValue, UserReturn(), heavy);
  ASSERT_TRUE(Eventually([this] { return d_->chRelay().Holding(); }));
  auto waiting = Start(&S::GetRadiusKeyValueDiagram,
                       Parse<ApDomainTimeActionDiagram>(R"({"action": "USER_RETURN_COUNT_STAT", )" + Window() + "}"),
                       second, 3);
  ASSERT_TRUE(Eventually([this] { return Metric(kHeavyQueue) == 1; })) << d_->Get("/metrics").body;
  EXPECT_EQ(Metric(kChQueue), 0);  // it has sent nothing
  // A light call passes the heavy calls and waits only for its query's turn.
  auto other = Start(&S::GetRadiusCountValue, Traffic(), light);
  ASSERT_TRUE(Eventually([this] { return Metric(kChQueue) == 1; })) << d_->Get("/metrics").body;
  EXPECT_EQ(Metric(kHeavyQueue), 1);

  EXPECT_EQ(waiting.get().first.error_code(), grpc::StatusCode::DEADLINE_EXCEEDED);
  EXPECT_TRUE(Eventually([this] { return Metric(kHeavyQueue) == 0; }));
  d_->chRelay().Release();
  auto [status, answer] = running.get();
  EXPECT_TRUE(status.ok()) << status.error_message();
  auto [lightStatus, lightAnswer] = other.get();
  ASSERT_TRUE(lightStatus.ok()) << lightStatus.error_message();
  EXPECT_GT(lightAnswer.value(), 0);
  EXPECT_TRUE(Eventually([this] {
    return Metric(CallsEnded("GetRadiusKeyValueDiagram", "DEADLINE_EXCEEDED")) == 1;
  })) << d_->Get("/metrics").body;
  EXPECT_EQ(Metric("zarvel_heavy_calls_queue_wait_seconds_count"), 2);
}

}  // namespace
}  // namespace operability
