// The operator's answer settings together: what is cached and for whom, what is counted.
#include "answers/answers.h"

#include <memory>
#include <vector>

#include "gtest/gtest.h"
#include "logging/logging.h"
#include "metrics/registry.h"

namespace answers {
namespace {

class AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override { logging::SetSinks({}); }

  // Answers with a registry of their own, which Shows() reads from then on.
  std::unique_ptr<Answers> Make(Settings settings) {
    registries_.push_back(std::make_unique<metrics::Registry>());
    return std::make_unique<Answers>(settings, std::make_shared<metrics::AnswerMetrics>(*registries_.back()));
  }
  // Asks for the answer of `key`, counting the computations.
  absl::StatusOr<std::string> Ask(Answers& answers, const std::string& key, bool live,
                                  absl::StatusOr<std::string> result = std::string("answer")) {
    return answers.Answer("RetrieveTodayTraffic", key, live, [&] {
      ++computed_;
      return result;
    });
  }
  bool Shows(const std::string& sample) {
    return registries_.back()->Render().find(sample + "\n") != std::string::npos;
  }

  std::vector<std::unique_ptr<metrics::Registry>> registries_;
  int computed_ = 0;
};

TEST_F(AnswersTest, CachedWithinItsLifetimeCountedPerMethod) {
  auto answers = Make({.answerCacheSeconds = 60});
  EXPECT_EQ(*Ask(*answers, "a", false), "answer");
  EXPECT_EQ(*Ask(*answers, "a", false), "answer");
  EXPECT_EQ(*Ask(*answers, "b", false), "answer");
  EXPECT_EQ(computed_, 2);
  EXPECT_TRUE(Shows("zarvel_answer_cache_hits_total{method=\"RetrieveTodayTraffic\"} 1"));
  EXPECT_TRUE(Shows("zarvel_answer_cache_misses_total{method=\"RetrieveTodayTraffic\"} 2"));
  EXPECT_TRUE(Shows("zarvel_answer_cache_entries 2"));
}

TEST_F(AnswersTest, LiveRequestsOnlyWithTheirOwnLifetime) {
  auto uncached = Make({.answerCacheSeconds = 60});
  EXPECT_TRUE(Ask(*uncached, "live", true).ok());
  EXPECT_TRUE(Ask(*uncached, "live", true).ok());
  EXPECT_EQ(computed_, 2);
  // Not even looked up: neither a hit nor a miss.
  EXPECT_EQ(registries_.back()->Render().find("_total{method="), std::string::npos);

  auto cached = Make({.answerCacheSeconds = 60, .liveAnswerCacheSeconds = 5});
  EXPECT_TRUE(Ask(*cached, "live", true).ok());
  EXPECT_TRUE(Ask(*cached, "live", true).ok());
  EXPECT_EQ(computed_, 3);

  // A live lifetime without the cache itself keeps nothing.
  auto off = Make({.liveAnswerCacheSeconds = 5});
  EXPECT_TRUE(Ask(*off, "live", true).ok());
  EXPECT_TRUE(Ask(*off, "live", true).ok());
  EXPECT_EQ(computed_, 5);
}

TEST_F(AnswersTest, ErrorsAreNeverCached) {
  auto answers = Make({.answerCacheSeconds = 60});
  EXPECT_TRUE(absl::IsUnknown(Ask(*answers, "a", false, absl::UnknownError("server gone")).status()));
  EXPECT_EQ(*Ask(*answers, "a", false), "answer");
  EXPECT_EQ(computed_, 2);
}

}  // namespace
}  // namespace answers
