// The answer cache alone, on a clock the test moves: lifetimes, the least recently used going
// first, and the byte bound.
#include "answers/answerCache.h"

#include <string>

#include "gtest/gtest.h"

namespace answers {
namespace {

using Clock = AnswerCache::Clock;
using std::chrono::seconds;

const Clock::time_point t0{};

// What an entry of a one-letter key and `size` answer bytes costs.
size_t Cost(size_t size) { return 1 + size + AnswerCache::kEntryOverhead; }

TEST(AnswerCache, AnswerLivesUntilItsOwnExpiry) {
  AnswerCache cache(1 << 20);
  cache.Store("a", "answer a", t0 + seconds(10), t0);
  cache.Store("b", "answer b", t0 + seconds(2), t0);
  EXPECT_EQ(cache.Find("a", t0 + seconds(9)), "answer a");
  EXPECT_EQ(cache.Find("b", t0 + seconds(1)), "answer b");
  EXPECT_EQ(cache.Find("b", t0 + seconds(2)), std::nullopt);  // expired at its expiry, and dropped
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(cache.Find("a", t0 + seconds(10)), std::nullopt);
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
  EXPECT_EQ(cache.Find("never stored", t0), std::nullopt);
}

TEST(AnswerCache, LeastRecentlyUsedGoesFirstWithinTheByteBound) {
  const std::string answer(100, 'x');
  AnswerCache cache(3 * Cost(answer.size()));
  for (const char* key : {"a", "b", "c"}) cache.Store(key, answer, t0 + seconds(60), t0);
  EXPECT_EQ(cache.Bytes(), 3 * Cost(answer.size()));
  ASSERT_TRUE(cache.Find("a", t0));  // a is now more recent than b and c
  cache.Store("d", answer, t0 + seconds(60), t0);
  EXPECT_EQ(cache.Find("b", t0), std::nullopt);
  for (const char* key : {"a", "c", "d"}) EXPECT_TRUE(cache.Find(key, t0)) << key;
  EXPECT_LE(cache.Bytes(), 3 * Cost(answer.size()));

  // A larger answer takes the room of as many of the least recently used as it needs.
  cache.Store("e", std::string(150, 'y'), t0 + seconds(60), t0);
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_TRUE(cache.Find("d", t0));
  EXPECT_TRUE(cache.Find("e", t0));
  EXPECT_LE(cache.Bytes(), 3 * Cost(answer.size()));
}

TEST(AnswerCache, ExpiredAnswersMakeRoomBeforeLiveOnes) {
  const std::string answer(100, 'x');
  AnswerCache cache(2 * Cost(answer.size()));
  cache.Store("a", answer, t0 + seconds(60), t0);
  cache.Store("b", answer, t0 + seconds(1), t0);  // the most recently used, but expired below
  cache.Store("c", answer, t0 + seconds(60), t0 + seconds(5));
  EXPECT_TRUE(cache.Find("a", t0 + seconds(5)));
  EXPECT_TRUE(cache.Find("c", t0 + seconds(5)));
}

TEST(AnswerCache, ReplacingAndOversizedAnswers) {
  AnswerCache cache(Cost(1000));
  cache.Store("a", std::string(10, 'x'), t0 + seconds(60), t0);
  cache.Store("a", std::string(20, 'y'), t0 + seconds(60), t0);  // replaces, charged once
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(cache.Bytes(), Cost(20));
  EXPECT_EQ(cache.Find("a", t0), std::string(20, 'y'));

  cache.Store("b", std::string(1001, 'z'), t0 + seconds(60), t0);  // alone above the bound
  EXPECT_EQ(cache.Find("b", t0), std::nullopt);
  EXPECT_TRUE(cache.Find("a", t0));  // and it pushed nothing out

  cache.Store("a", "stale", t0, t0);  // expired on arrival: the old answer goes, nothing is kept
  EXPECT_EQ(cache.Find("a", t0), std::nullopt);
  EXPECT_EQ(cache.Bytes(), 0u);

  AnswerCache none(0);  // a bound of 0 keeps nothing
  none.Store("a", "x", t0 + seconds(60), t0);
  EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
}  // namespace answers
