// One answer for identical calls, against the real daemon and databases, with queries counted by
// the daemon itself on /metrics:
// - calls in flight with the same request share one computation, over gRPC and HTTP alike, and
//   each gets the bytes a lone call gets;
// - a caller that leaves fails no one else, and a computation nobody waits for stops;
// - an answer is reused within AnswerCacheSeconds and computed again after; live requests are
//   not cached; the cache stays within AnswerCacheMegabytes.
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "absl/strings/str_cat.h"
#include "fixtures/support/statisticsDaemon.h"
#include "google/protobuf/util/json_util.h"
#include "gtest/gtest.h"
#include "operability/probes.h"

namespace operability {
namespace {

using namespace std::chrono_literals;

constexpr int kLeafs = 60;  // one query per node: a lone call sends kLeafs + 1
// The middle of the window that Tree asks for. The fixture's rows start at kT, kT + 60 and kT +
// 120, well inside the hour on either side.
constexpr int64_t kT = 1'700'000'000;
const std::string kChQueries = "zarvel_db_queries_total{database=\"clickhouse\"}";
const std::string kTree = "RetrieveAPDomainTimeStatistics";

// An AP-domain tree over a window long past: its answer no longer changes.
DomainTreeWithSsid Tree(int leafs = kLeafs, const std::string& suffix = "city.net") {
  // Equal arguments build equal requests, which is what makes two calls identical; another suffix
  // or number of leafs makes a different one. Tree(3) asks for ap0.city.net to ap2.city.net, the
  // domains that have rows. Further leafs cost queries but have no rows of their own.
  DomainTreeWithSsid req;
  req.mutable_domains()->set_domain(suffix);
  for (int i = 0; i < leafs; ++i) req.mutable_domains()->add_leafs()->set_domain(absl::StrCat("ap", i, ".", suffix));
  req.set_timestart(kT - 3600);
  req.set_timeend(kT + 3600);
  return req;
}

std::string Json(const google::protobuf::Message& m) {
  std::string json;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(google::protobuf::util::MessageToJsonString(m, &json).ok());
  return json;
}

std::string Series(const std::string& family, const std::string& method, const std::string& transport = "") {
  // Some families, such as the shared answers and the cache hits, are labelled by method alone.
  // The name must match the text exactly, so an empty transport leaves the label out instead of
  // writing it empty.
  if (transport.empty()) return absl::StrCat(family, "{method=\"", method, "\"}");
  return absl::StrCat(family, "{method=\"", method, "\",transport=\"", transport, "\"}");
}

// Each test calls Start itself with the switches it is about, in place of a common SetUp. Metrics
// and InFlight then let it see from outside what the daemon is doing.
class SharedAnswers : public ::testing::Test {
 protected:
  void Start(fixtures::Switches switches) {
    switches.httpGateway = true;  // for /metrics
    auto daemon = fixtures::StatisticsDaemon::Start("op_shared", {.relays = true, .switches = switches});
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
    std::vector<fixtures::AcctRow> rows;
    for (int i = 0; i < 3; ++i) {
      fixtures::AcctRow row;
      row.username = absl::StrCat("user", i);
      row.acctstarttime = kT + 60 * i;
      row.acctinputoctets = 1000 * (i + 1);
      row.acctoutputoctets = 5000 * (i + 1);
      row.acctapdomain = absl::StrCat("ap", i, ".city.net");
      rows.push_back(row);
    }
    // A fourth row, a copy of the first moved to a minute ago, lies outside the fixed window and
    // so leaves the tree's answer unchanged.
    fixtures::AcctRow today = rows[0];
    today.acctstarttime = std::time(nullptr) - 60;
    rows.push_back(today);
    ASSERT_TRUE(d_->ch().Insert(rows).ok());
  }
  std::string Metrics() { return d_->Get("/metrics").body; }
  // Every call is a new scrape. Where two figures must belong to the same moment, take Metrics()
  // once and use Sample, as InFlight does.
  double Metric(const std::string& series) { return Sample(Metrics(), series); }

  // A tree call over gRPC: its status, and its answer's bytes.
  std::pair<grpc::Status, std::string> CallTree(grpc::ClientContext& ctx, const DomainTreeWithSsid& req) {
    ApDomainStatisticResponse response;
    grpc::Status status = d_->stub().RetrieveAPDomainTimeStatistics(&ctx, req, &response);
    // Answers are compared as serialized bytes, so any difference at all shows. After a failed
    // call the bytes mean nothing; look at the status first.
    return {status, response.SerializeAsString()};
  }
  std::pair<grpc::Status, std::string> CallTree(const DomainTreeWithSsid& req) {
    grpc::ClientContext ctx;
    return CallTree(ctx, req);
  }
  bool InFlight(double grpcCalls, double httpCalls = 0) {
    const std::string m = Metrics();
    // The counts must match exactly, so a stray call of this method on either transport keeps this
    // false.
    return Sample(m, Series("zarvel_calls_in_flight", kTree, "grpc")) == grpcCalls &&
           Sample(m, Series("zarvel_calls_in_flight", kTree, "http")) == httpCalls;
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(SharedAnswers, IdenticalCallsInFlightShareOneComputationOverBothFaces) {
  // One query per node makes the computation long and its size known: 61 queries for 60 leafs.
  Start({.perNodeApDomains = true, .shareIdenticalCalls = true});
  const DomainTreeWithSsid req = Tree();
  double before = Metric(kChQueries);
  auto [aloneStatus, alone] = CallTree(req);
  ASSERT_TRUE(aloneStatus.ok()) << aloneStatus.error_message();
  const fixtures::HttpReply aloneOverHttp = d_->Post("/retrieveAPDomainTimeStatistics", Json(req));
  ASSERT_EQ(aloneOverHttp.status, 200) << aloneOverHttp.body;
  // The two lone calls run one after the other, so neither finds the other in flight and each
  // computes in full: 122 queries, 61 a call. This also shows that no cache answers in between.
  const double lone = (Metric(kChQueries) - before) / 2;
  ASSERT_EQ(lone, kLeafs + 1);

  constexpr int kGrpcCallers = 6;
  before = Metric(kChQueries);
  // Holding the relay stalls the computation at the database, which gives the other callers time
  // to join. It must come before the first call.
  d_->chRelay().Hold();
  std::vector<std::future<std::pair<grpc::Status, std::string>>> calls;
  calls.push_back(std::async(std::launch::async, [&] { return CallTree(req); }));
  ASSERT_TRUE(Eventually([&] { return d_->chRelay().Holding(); }));  // the first call computes
  for (int i = 1; i < kGrpcCallers; ++i) calls.push_back(std::async(std::launch::async, [&] { return CallTree(req); }));
  auto overHttp = std::async(std::launch::async, [&] { return d_->Post("/retrieveAPDomainTimeStatistics", Json(req)); });
  // All seven callers must be inside the daemon before the release. One that arrived after the
  // computation ended would start its own and double the query count.
  ASSERT_TRUE(Eventually([&] { return InFlight(kGrpcCallers, 1); })) << Metrics();
  d_->chRelay().Release();
  for (auto& call : calls) {
    auto [status, answer] = call.get();
    ASSERT_TRUE(status.ok()) << status.error_message();
    EXPECT_EQ(answer, alone);
  }
  const fixtures::HttpReply shared = overHttp.get();
  EXPECT_EQ(shared.status, 200);
  EXPECT_EQ(shared.body, aloneOverHttp.body);
  // Seven callers cost as many queries as one.
  EXPECT_EQ(Metric(kChQueries) - before, lone);
  // This counts the callers that joined, not the one that computed: five over gRPC and one over
  // HTTP. That the sum equals kGrpcCallers comes from the single HTTP caller standing in for the
  // computing one.
  EXPECT_EQ(Metric(Series("zarvel_shared_answers_total", kTree)), kGrpcCallers);
  // The lone call at the beginning is the seventh gRPC call; the HTTP calls carry another
  // transport label.
  EXPECT_EQ(Metric(absl::StrCat("zarvel_calls_total{method=\"", kTree, "\",transport=\"grpc\",code=\"OK\"}")),
            kGrpcCallers + 1);
  const std::string log = d_->process().Stdout();
  EXPECT_NE(log.find("msg=\"Answer shared with an identical call in flight\""), std::string::npos) << log;
}

// One way for two callers of the same computation to part. The first caller starts the computation
// and leaves by cancelling; the second joins it.
struct Departure {
  const char* name;
  bool firstLeaves;
  bool secondLeaves;  // by its deadline
};

TEST_F(SharedAnswers, CallerThatLeavesFailsNoOtherAndNobodyLeftStopsTheComputation) {
  Start({.perNodeApDomains = true, .shareIdenticalCalls = true});
  const DomainTreeWithSsid req = Tree();
  auto [aloneStatus, alone] = CallTree(req);
  ASSERT_TRUE(aloneStatus.ok()) << aloneStatus.error_message();

  const Departure departures[] = {
      {"the caller whose thread computes cancels", true, false},
      {"a joined caller's deadline passes", false, true},
      {"both leave", true, true},
  };
  for (const Departure& how : departures) {
    SCOPED_TRACE(how.name);
    const double before = Metric(kChQueries);
    d_->chRelay().Hold();
    // The contexts are declared before the futures. A future from std::async waits for its task
    // when destroyed, so the contexts outlive the calls that use them, even when an assertion
    // returns early.
    grpc::ClientContext firstCtx;
    grpc::ClientContext secondCtx;
    // The deadline must be long enough for both calls to be seen in flight, and it then passes
    // while the relay is still held. It starts to run here, before the second call is launched.
    if (how.secondLeaves) secondCtx.set_deadline(std::chrono::system_clock::now() + 5s);
    auto first = std::async(std::launch::async, [&] { return CallTree(firstCtx, req); });
    // The second call starts only when the first has reached the database, which settles who
    // computes and who joins.
    ASSERT_TRUE(Eventually([&] { return d_->chRelay().Holding(); }));
    auto second = std::async(std::launch::async, [&] { return CallTree(secondCtx, req); });
    ASSERT_TRUE(Eventually([&] { return InFlight(2); })) << Metrics();
    if (how.firstLeaves) {
      firstCtx.TryCancel();
      // A future can be read once, so a caller that left is read here and skipped after the
      // release.
      EXPECT_EQ(first.get().first.error_code(), grpc::StatusCode::CANCELLED);
    }
    if (how.secondLeaves) {
      // Waiting on the future also waits for the deadline to pass, so the relay is released only
      // after this caller is gone.
      EXPECT_EQ(second.get().first.error_code(), grpc::StatusCode::DEADLINE_EXCEEDED);
    }
    // Without the pause the release could come before the daemon knows that both have left, and it
    // would send further queries for nobody.
    std::this_thread::sleep_for(200ms);  // the daemon notices who left
    d_->chRelay().Release();
    if (!how.firstLeaves) {
      auto [status, answer] = first.get();
      ASSERT_TRUE(status.ok()) << status.error_message();
      EXPECT_EQ(answer, alone);
    }
    if (!how.secondLeaves) {
      auto [status, answer] = second.get();
      ASSERT_TRUE(status.ok()) << status.error_message();
      EXPECT_EQ(answer, alone);
    }
    // The query count is final only when no call is left in the daemon. It also gives the next
    // round a start at zero, which its InFlight(2) needs.
    ASSERT_TRUE(Eventually([&] { return InFlight(0); })) << Metrics();
    const double sent = Metric(kChQueries) - before;
    if (how.firstLeaves && how.secondLeaves) {
      // The exact number depends on where the computation stood when it was stopped; it must only
      // fall short of the full 61.
      EXPECT_LT(sent, kLeafs + 1);
    } else {
      EXPECT_EQ(sent, kLeafs + 1);  // one computation, carried to its end
    }
  }
  // A computation nobody waited for is not joined: the next call computes afresh, in full.
  auto [status, answer] = CallTree(req);
  ASSERT_TRUE(status.ok()) << status.error_message();
  EXPECT_EQ(answer, alone);
}

TEST_F(SharedAnswers, CachedWithinItsLifetimeComputedAgainAfterLiveNever) {
  // Only the cache is switched on here. Without perNodeApDomains the number of queries per call is
  // not fixed by the test, so it is measured as `one` and compared later.
  Start({.answerCacheSeconds = 3});
  const DomainTreeWithSsid req = Tree(3);
  double before = Metric(kChQueries);
  auto [status, first] = CallTree(req);
  ASSERT_TRUE(status.ok()) << status.error_message();
  const auto kept = std::chrono::steady_clock::now();  // the answer was kept before it came back
  const double one = Metric(kChQueries) - before;
  ASSERT_GT(one, 0);

  before = Metric(kChQueries);
  auto [againStatus, again] = CallTree(req);
  ASSERT_TRUE(againStatus.ok());
  EXPECT_EQ(again, first);
  EXPECT_EQ(Metric(kChQueries) - before, 0);
  EXPECT_EQ(Metric(Series("zarvel_answer_cache_hits_total", kTree)), 1);
  // The first call missed and the second hit, so both counters stand at 1.
  EXPECT_EQ(Metric(Series("zarvel_answer_cache_misses_total", kTree)), 1);

  // The answer was stored no later than `kept`, so 3.1 seconds after it the lifetime of 3 seconds
  // has surely run out.
  std::this_thread::sleep_until(kept + 3100ms);
  before = Metric(kChQueries);
  auto [laterStatus, later] = CallTree(req);
  ASSERT_TRUE(laterStatus.ok());
  // The rows have not changed, so the new computation must give the same bytes; the query count is
  // what shows that it ran.
  EXPECT_EQ(later, first);
  EXPECT_EQ(Metric(kChQueries) - before, one);
  EXPECT_EQ(Metric(Series("zarvel_answer_cache_misses_total", kTree)), 2);

  // Today's traffic and a window that reaches into the future: computed every time.
  SsidDomain today;
  // The same tree with its end moved a day ahead: its answer can still change, so it must not be
  // kept.
  DomainTreeWithSsid open = req;
  open.set_timeend(std::time(nullptr) + 86400);
  // The second round is the one that matters: an answer wrongly kept in the first would show there
  // as a call without queries.
  for (int i = 0; i < 2; ++i) {
    before = Metric(kChQueries);
    BigIntegerResponse traffic;
    grpc::ClientContext ctx;
    ASSERT_TRUE(d_->stub().RetrieveTodayTraffic(&ctx, today, &traffic).ok());
    EXPECT_FALSE(traffic.bigint().value().empty());
    EXPECT_GT(Metric(kChQueries) - before, 0);
    before = Metric(kChQueries);
    ASSERT_TRUE(CallTree(open).first.ok());
    EXPECT_GT(Metric(kChQueries) - before, 0);
  }
  const std::string m = Metrics();
  // A live request does not consult the cache at all, so it counts neither as a hit nor as a miss.
  EXPECT_EQ(Sample(m, Series("zarvel_answer_cache_hits_total", "RetrieveTodayTraffic")), 0) << m;
  EXPECT_EQ(Sample(m, Series("zarvel_answer_cache_misses_total", "RetrieveTodayTraffic")), 0) << m;
  // Still the one hit from before: the open window's calls added none.
  EXPECT_EQ(Sample(m, Series("zarvel_answer_cache_hits_total", kTree)), 1) << m;
}

TEST_F(SharedAnswers, CacheStaysWithinItsMegabytesLeastRecentlyUsedGoingFirst) {
  // The lifetime of 600 seconds is far longer than the test should take, so entries go for want of
  // room and not for age.
  Start({.answerCacheSeconds = 600, .answerCacheMegabytes = 1});
  // Each request and its answer carry a few hundred long domain names: about 150 kB an entry.
  constexpr int kRequests = 12;
  std::vector<DomainTreeWithSsid> requests;
  // The index in the suffix makes every request different. A leaf's name is about 175 bytes, so
  // 400 of them make some 70 kB in the request, and the answer names them again. Twelve entries of
  // about 150 kB are 1.8 MB, more than the single megabyte allowed.
  for (int i = 0; i < kRequests; ++i) requests.push_back(Tree(400, absl::StrCat(std::string(160, 'x'), i, ".city.net")));
  for (const DomainTreeWithSsid& req : requests) {
    ASSERT_TRUE(CallTree(req).first.ok());
    // Checked after every call, so the limit has to hold while the cache fills and not just at the
    // end.
    EXPECT_LE(Metric("zarvel_answer_cache_bytes"), 1024 * 1024);
  }
  const double entries = Metric("zarvel_answer_cache_entries");
  // More than one entry shows that the cache really keeps answers; fewer than twelve shows that
  // some were dropped. By the sizes above about six or seven fit.
  EXPECT_GT(entries, 1);
  EXPECT_LT(entries, kRequests);

  double before = Metric(kChQueries);
  ASSERT_TRUE(CallTree(requests.back()).first.ok());  // the most recent: still there
  EXPECT_EQ(Metric(kChQueries) - before, 0);
  before = Metric(kChQueries);
  // The first request was never asked again, so it was the least recently used when room ran out.
  // Queries being sent shows that its entry is gone.
  ASSERT_TRUE(CallTree(requests.front()).first.ok());  // the oldest: made room long ago
  EXPECT_GT(Metric(kChQueries) - before, 0);
}

}  // namespace
}  // namespace operability
