// The engine's random numbers are a contract: a seed gives the same numbers under every standard
// library, so a replay plays the same game in the browser build. The numbers below were written
// down once; a change to them changes every recorded replay.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

namespace {

TEST(Random, ASeedGivesAFixedSequence) {
  engine::Random r(42);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(r.range_int(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{6, 24, 50, 62, 81, 28}));
  const float unit[] = {0.574570298f, 0.372887701f, 0.273874104f, 0.390270889f};
  for (float want : unit) EXPECT_FLOAT_EQ(r.range(0.0f, 1.0f), want);
  const float centred[] = {-0.487617224f, 0.0237055887f, 0.185271293f, 0.137338147f};
  for (float want : centred) EXPECT_FLOAT_EQ(r.range(-0.5f, 0.5f), want);
}

TEST(Random, ReseedingStartsTheSequenceAgain) {
  engine::Random r(42);
  r.range_int(0, 100);
  r.value();
  r.seed(42);
  EXPECT_EQ(r.range_int(0, 100), 6);
}

TEST(Random, RangesStayInsideTheirEnds) {
  engine::Random r(7);
  for (int i = 0; i < 20000; ++i) {
    int k = r.range_int(-3, 4);
    ASSERT_GE(k, -3);
    ASSERT_LT(k, 4);
    float f = r.range(0.2f, 1.0f);
    ASSERT_GE(f, 0.2f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(r.range_int(5, 5), 5) << "an empty range gives its low end";
  EXPECT_EQ(r.range_int(5, 2), 5);
  // The widest span does not overflow.
  for (int i = 0; i < 100; ++i) {
    int k = r.range_int(INT32_MIN, INT32_MAX);
    ASSERT_LT(k, INT32_MAX);
  }
}

}  // namespace
