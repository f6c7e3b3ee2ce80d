// The puzzle model's random numbers are a contract: a seed generates the same levels under every
// standard library. The numbers below were written down once.
#include <gtest/gtest.h>

#include <vector>

#include "puzzle/Random.h"

namespace {

TEST(PuzzleRandom, ASeedGivesAFixedSequence) {
  puzzle::Random r(7);
  std::vector<int> below;
  for (int i = 0; i < 6; ++i) below.push_back(r.below(10));
  EXPECT_EQ(below, (std::vector<int>{5, 0, 8, 6, 1, 8}));
  // Weight 0 is never picked.
  const int weights[] = {1, 0, 5, 2};
  std::vector<std::size_t> picked;
  for (int i = 0; i < 6; ++i) picked.push_back(r.pick(weights));
  EXPECT_EQ(picked, (std::vector<std::size_t>{2, 3, 2, 2, 3, 2}));
}

TEST(PuzzleRandom, SkippingTheDrawsOfACopyCatchesUpWithIt) {
  // A search comes back to where a copy of the stream stood by its count alone.
  puzzle::Random ahead(11), behind(11);
  const int weights[] = {3, 1, 4};
  for (int i = 0; i < 40; ++i) {
    ahead.below(1 + i);
    ahead.pick(weights);
  }
  EXPECT_EQ(ahead.draws(), 80u);
  behind.skip(ahead.draws() - behind.draws());
  EXPECT_EQ(behind.draws(), ahead.draws());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(behind.below(1000), ahead.below(1000));
}

}  // namespace
