// The metrics text as a scraper reads it, and the call and database figures that fill it.
#include <limits>
#include <string>

#include "absl/status/status.h"
#include "db/common/pool.h"
#include "gtest/gtest.h"
#include "metrics/callMetrics.h"
#include "metrics/databaseMetrics.h"
#include "metrics/registry.h"
#include "metrics/textFormat.h"

namespace metrics {
namespace {

TEST(MetricsText, SampleValuesAndEscaping) {
  struct Case {
    double value;
    const char* text;
  };
  // The whole number of ten digits would come out as 1.79724e+09 with a stream's default six
  // digits, and the sum 0.1 + 0.2 would lose its tail. Both therefore pin the number of digits
  // written.
  const Case cases[] = {
      {0, "0"},
      {3, "3"},
      {-2, "-2"},
      {1797244927, "1797244927"},  // a start time stays readable
      {0.005, "0.005"},
      {0.1 + 0.2, "0.30000000000000004"},  // exact, not rounded
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSampleValue(c.value), c.text) << c.value;

  std::string out;
  AppendFamilyHeader(out, "x_total", "a \\ back\nslash \"q\"", "counter");
  // Help text and label values follow different rules: both escape backslash and newline, but only
  // label values escape the double quote. A label with an empty value is still written, and a
  // sample without labels has no braces.
  AppendSample(out, "x_total", {{"a", "q\"b\\c\nd"}, {"b", ""}}, 2);
  AppendSample(out, "x_total", {}, 1);
  EXPECT_EQ(out,
            "# HELP x_total a \\\\ back\\nslash \"q\"\n"
            "# TYPE x_total counter\n"
            "x_total{a=\"q\\\"b\\\\c\\nd\",b=\"\"} 2\n"
            "x_total 1\n");
}

TEST(MetricsText, HistogramIsCumulativeWithInfSumAndCount) {
  Registry registry;
  // Only the finite bounds are given; the +Inf bucket is added in the rendering.
  MetricFamily<Histogram>& h = registry.AddHistogram("d_seconds", "Durations.", {"m"}, {0.1, 1});
  // 0.05 and 0.1 fall in the first bucket, 0.5 raises the count to 3 at bound 1, and 7.0 appears
  // only under +Inf, making 4. The sum is 0.05 + 0.1 + 0.5 + 7.0 = 7.65.
  for (double v : {0.05, 0.1, 0.5, 7.0}) h.With({"x"}).Observe(v);
  EXPECT_EQ(registry.Render(),
            "# HELP d_seconds Durations.\n"
            "# TYPE d_seconds histogram\n"
            "d_seconds_bucket{m=\"x\",le=\"0.1\"} 2\n"  // a value on a bound counts in that bucket
            "d_seconds_bucket{m=\"x\",le=\"1\"} 3\n"
            "d_seconds_bucket{m=\"x\",le=\"+Inf\"} 4\n"
            "d_seconds_sum{m=\"x\"} 7.65\n"
            "d_seconds_count{m=\"x\"} 4\n");
}

TEST(MetricsText, FamiliesInOrderAddedSeriesByLabelValues) {
  Registry registry;
  // "b_total" is added before "a", and label "z" is used before "y", so the expected text tells
  // the two orders apart: families stay as added, series are sorted.
  MetricFamily<Counter>& c = registry.AddCounter("b_total", "B.", {"k"});
  MetricFamily<GaugeFunction>& f = registry.AddGaugeFunction("a", "A.", {});
  c.With({"z"}).Add(2);
  c.With({"y"}).Add();
  int reads = 0;
  // The source counts its own calls, so the value shows how often it was read: 10 after the first
  // render, 20 after the second. It refers to `reads`, which must outlive these renders.
  f.With({}).SetSource([&reads] { return ++reads * 10.0; });
  EXPECT_EQ(registry.Render(),
            "# HELP b_total B.\n# TYPE b_total counter\nb_total{k=\"y\"} 1\nb_total{k=\"z\"} 2\n"
            "# HELP a A.\n# TYPE a gauge\na 10\n");
  EXPECT_NE(registry.Render().find("a 20\n"), std::string::npos);  // read anew on every render
}

TEST(CallMetrics, CountsByCodeAndInFlight) {
  Registry registry;
  // The metrics object registers its families in the registry, so the test checks the figures
  // through the rendered text alone.
  CallMetrics calls(registry);
  {
    CallMetrics::Call a = calls.Start("GetVersion", "grpc");
    CallMetrics::Call b = calls.Start("GetVersion", "grpc");
    std::string during = registry.Render();
    EXPECT_NE(during.find("zarvel_calls_in_flight{method=\"GetVersion\",transport=\"grpc\"} 2\n"),
              std::string::npos)
        << during;
    a.Finish("OK");
    a.Finish("INTERNAL");  // a second finish changes nothing
    // Moving hands over the duty to report the end. If `b` still reported when destroyed, UNKNOWN
    // would count 2 and the duration count below would be 3.
    CallMetrics::Call moved = std::move(b);
    // `moved` goes away unfinished: a call whose end nobody saw counts as UNKNOWN.
  }
  // A null metrics pointer still gives a call object that can be finished, so callers need no
  // check of their own. The search for the http label below proves that nothing was recorded.
  StartCall(nullptr, "GetVersion", "http").Finish("OK");  // metrics off: counts nothing
  const std::string text = registry.Render();
  EXPECT_NE(text.find("zarvel_calls_total{method=\"GetVersion\",transport=\"grpc\",code=\"OK\"} 1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("zarvel_calls_total{method=\"GetVersion\",transport=\"grpc\",code=\"UNKNOWN\"} 1\n"),
            std::string::npos);
  EXPECT_EQ(text.find("INTERNAL"), std::string::npos);
  EXPECT_EQ(text.find("transport=\"http\""), std::string::npos);
  // The gauge returns to 0 and its series stays in the text. The two finished calls also leave two
  // durations, one for each end that was counted.
  EXPECT_NE(text.find("zarvel_calls_in_flight{method=\"GetVersion\",transport=\"grpc\"} 0\n"), std::string::npos);
  EXPECT_NE(text.find("zarvel_call_duration_seconds_count{method=\"GetVersion\",transport=\"grpc\"} 2\n"),
            std::string::npos);
}

// The smallest connection the pool can work with here: the pool asks Broken() to decide whether a
// returned connection may be kept.
struct FakeConn {
  bool Broken() const { return broken; }
  bool broken = false;
};

// The pool's own count of open connections, which the connection gauges read.
TEST(DatabaseMetrics, QueriesErrorsAndThePoolsConnections) {
  // The idle check captures this by reference, so the test can later make a kept connection look
  // dead without touching the pool.
  bool idleUsable = true;
  auto pool = db::Pool<FakeConn>::Create([] { return std::make_unique<FakeConn>(); },
                                         {.max_idle = 1, .idle_check = [&idleUsable](FakeConn&) { return idleUsable; }, .database = "Test"});
  Registry registry;
  DatabaseMetrics databases(registry);
  // The gauges get functions instead of numbers, so a render shows the pool as it is at that
  // moment. Each function holds a shared_ptr, which keeps the pool alive as long as the function.
  std::shared_ptr<db::QueryObserver> observer = databases.Watch(
      "clickhouse", {[pool] { return pool->OpenCount(); }, [pool] { return pool->IdleCount(); }});
  const std::string before = registry.Render();
  // The series exists at 0 before the first query, so a reader can tell "no queries yet" from a
  // database that is not watched.
  EXPECT_NE(before.find("zarvel_db_queries_total{database=\"clickhouse\"} 0\n"), std::string::npos) << before;

  // Three outcomes, one of them an error: the failed query counts in the total and in the
  // durations as well, giving 3, 1 and 3 below. ObserveQuery must hand the result back unchanged.
  for (absl::Status outcome : {absl::OkStatus(), absl::UnknownError("Code: 60"), absl::OkStatus()}) {
    absl::StatusOr<int> result = db::ObserveQuery(observer.get(), [&]() -> absl::StatusOr<int> {
      if (!outcome.ok()) return outcome;
      return 1;
    });
    EXPECT_EQ(result.status(), outcome);
  }
  {
    auto a = pool->Acquire();
    auto b = pool->Acquire();
    auto c = pool->Acquire();
    (*c)->broken = true;  // closed on release
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    EXPECT_EQ(pool->OpenCount(), 3u);
    // Discard closes the connection at once, while its handle is still in scope, so the count
    // falls from 3 to 2 here. At the end of the block the broken one closes too, and `a` becomes
    // the single idle one.
    b->Discard();
    EXPECT_EQ(pool->OpenCount(), 2u);
  }
  EXPECT_EQ(pool->OpenCount(), 1u);  // one kept idle, the rest closed
  idleUsable = false;  // the idle one turns out dead on checkout: closed, a new one opened
  // The acquired connection is a temporary and goes back to the pool at the end of this statement,
  // which is why the last render shows one open and one idle.
  EXPECT_TRUE(pool->Acquire().ok());
  EXPECT_EQ(pool->OpenCount(), 1u);
  const std::string after = registry.Render();
  EXPECT_NE(after.find("zarvel_db_queries_total{database=\"clickhouse\"} 3\n"), std::string::npos) << after;
  EXPECT_NE(after.find("zarvel_db_query_errors_total{database=\"clickhouse\"} 1\n"), std::string::npos);
  EXPECT_NE(after.find("zarvel_db_query_duration_seconds_count{database=\"clickhouse\"} 3\n"), std::string::npos);
  EXPECT_NE(after.find("zarvel_db_connections_open{database=\"clickhouse\"} 1\n"), std::string::npos);
  EXPECT_NE(after.find("zarvel_db_connections_idle{database=\"clickhouse\"} 1\n"), std::string::npos);
}

}  // namespace
}  // namespace metrics
