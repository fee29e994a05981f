// /metrics of the real daemon: the figures move with the calls and the databases' work, and the
// text is what Prometheus reads (checked with its own promtool).
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/support/statisticsDaemon.h"
#include "gtest/gtest.h"
#include "support/testEnv.h"

namespace operability {
namespace {

// The value of one series, or 0 when the text has none yet.
double Sample(const std::string& text, const std::string& series) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The match is anchored at the start of the line and needs the space after the name, so a
    // series whose name merely begins the same is passed over. A line `zarvel_x{a="b"} 4` gives 4
    // for the series `zarvel_x{a="b"}`. Labels must be given in the order the daemon writes them.
    if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
  }
  // Reading a missing counter as 0 lets the test subtract a first scrape taken before the series
  // appeared.
  return 0;
}

// What promtool says about the text, and whether it accepted it.
std::pair<bool, std::string> Promtool(const std::string& text) {
  const std::string base = testsupport::UniqueName("/tmp/zarvel-metrics");
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before promtool opens it.
  std::ofstream(base + ".txt") << text;
  // The order of the redirections matters: standard output goes to the file first, then standard
  // error follows it, so complaints on either land in the returned text.
  const std::string command = std::string(ZARVEL_PROMTOOL) + " check metrics < " + base + ".txt > " + base + ".out 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream out;
  out << std::ifstream(base + ".out").rdbuf();
  std::remove((base + ".txt").c_str());
  std::remove((base + ".out").c_str());
  return {status == 0, out.str()};
}

TEST(MetricsEndpoint, FiguresMoveWithCallsAndReadAsTheTextFormat) {
  auto started = fixtures::StatisticsDaemon::Start(
      "op_metrics", {.relays = true, .switches = fixtures::Switches{.httpGateway = true}});
  ASSERT_TRUE(started.ok()) << started.status();
  fixtures::StatisticsDaemon& d = **started;

  // This scrape is the baseline. Most counters below are compared as differences from it, so
  // whatever the daemon did while starting does not count.
  fixtures::HttpReply first = d.Get("/metrics");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.contentType, "text/plain; version=0.0.4; charset=utf-8");
  const std::string kGrpcOk = "zarvel_calls_total{method=\"RetrieveTodayTraffic\",transport=\"grpc\",code=\"OK\"}";
  const std::string kGrpcUnknown =
      "zarvel_calls_total{method=\"RetrieveTodayTraffic\",transport=\"grpc\",code=\"UNKNOWN\"}";
  const std::string kHttpOk = "zarvel_calls_total{method=\"RetrieveTodayTraffic\",transport=\"http\",code=\"OK\"}";
  const std::string kChQueries = "zarvel_db_queries_total{database=\"clickhouse\"}";
  const std::string kChErrors = "zarvel_db_query_errors_total{database=\"clickhouse\"}";
  const std::string kMyQueries = "zarvel_db_queries_total{database=\"mysql\"}";

  auto callToday = [&d] {
    BigIntegerResponse response;
    grpc::ClientContext ctx;
    return d.stub().RetrieveTodayTraffic(&ctx, SsidDomain(), &response);
  };
  ASSERT_TRUE(callToday().ok());
  ASSERT_TRUE(callToday().ok());
  EXPECT_EQ(d.Post("/retrieveTodayTraffic", "{}").status, 200);
  EXPECT_EQ(d.Post("/getRadiusKeyValueDiagram", "{\"action\": \"TOTAL_CREATED_USERS_BY_DEV_TYPE\"}").status, 200);
  // With the relay down the call fails and is counted under the code UNKNOWN. It still counts as a
  // call and as a query.
  d.chRelay().Down();
  EXPECT_FALSE(callToday().ok());
  d.chRelay().Up();
  VersionResponse version;
  grpc::ClientContext ctx;
  ASSERT_TRUE(d.stub().GetVersion(&ctx, google::protobuf::Empty(), &version).ok());

  // One scrape serves all the checks below, so figures compared with each other come from the same
  // text.
  const std::string text = d.Get("/metrics").body;
  EXPECT_EQ(Sample(text, kGrpcOk) - Sample(first.body, kGrpcOk), 2) << text;
  EXPECT_EQ(Sample(text, kGrpcUnknown) - Sample(first.body, kGrpcUnknown), 1);
  EXPECT_EQ(Sample(text, kHttpOk) - Sample(first.body, kHttpOk), 1);
  // This count is absolute, not a difference: two successful gRPC calls and the failed one make 3.
  // The HTTP call has its own transport label.
  EXPECT_EQ(Sample(text, "zarvel_call_duration_seconds_count{method=\"RetrieveTodayTraffic\",transport=\"grpc\"}"), 3);
  EXPECT_EQ(Sample(text, "zarvel_calls_in_flight{method=\"RetrieveTodayTraffic\",transport=\"grpc\"}"), 0);
  // One query per today's-traffic call, the failed one included; the diagram reads MySQL.
  EXPECT_EQ(Sample(text, kChQueries) - Sample(first.body, kChQueries), 4);
  // Of the four queries, two over gRPC, one over HTTP and one with the relay down, the last alone
  // is an error.
  EXPECT_EQ(Sample(text, kChErrors) - Sample(first.body, kChErrors), 1);
  EXPECT_GE(Sample(text, kMyQueries) - Sample(first.body, kMyQueries), 1);
  // Both figures are totals since the start, so they must agree whatever ran before the baseline:
  // a failed query is timed too.
  EXPECT_EQ(Sample(text, "zarvel_db_query_duration_seconds_count{database=\"clickhouse\"}"), Sample(text, kChQueries));
  EXPECT_GE(Sample(text, "zarvel_db_connections_open{database=\"clickhouse\"}"),
            Sample(text, "zarvel_db_connections_idle{database=\"clickhouse\"}"));
  EXPECT_GE(Sample(text, "zarvel_db_connections_idle{database=\"mysql\"}"), 1);
  // The version is part of the label, so a version other than the one GetVersion reports finds no
  // series and reads as 0.
  EXPECT_EQ(Sample(text, "zarvel_build_info{version=\"" + version.version() + "\"}"), 1);
  const double startedAt = Sample(text, "process_start_time_seconds");
  // std::time gives whole seconds, so the upper bound allows one more for a start time with a
  // fraction.
  EXPECT_LE(startedAt, static_cast<double>(std::time(nullptr) + 1));
  EXPECT_GE(startedAt, static_cast<double>(std::time(nullptr) - 600));

  auto [accepted, said] = Promtool(text);
  EXPECT_TRUE(accepted) << said << "\n" << text;
}

}  // namespace
}  // namespace operability
