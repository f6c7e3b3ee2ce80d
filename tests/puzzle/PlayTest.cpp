// The board in play: what laying a band takes off (and what it would), what lifting one does, and
// each number's verdict on the bands that lie, on small boards drawn as pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NamedCase.h"
#include "TestLevels.h"
#include "puzzle/Play.h"

namespace {

using puzzle::Rect;

struct Step {
  bool lay;  // else lift
  Rect band;
  std::vector<Rect> off = {};  // what laying it takes off
  bool lifted = true;          // what lifting it answers
};

struct Case {
  std::string what;
  const char* rows;
  std::vector<Step> steps;
  std::vector<Rect> lying;  // afterwards, in the order laid
  std::vector<bool> satisfied;
  bool won;
};
TAUT_CASE_PRINTS_ITS_NAME(Case)

Step lay(Rect band, std::vector<Rect> off = {}) { return {true, band, std::move(off)}; }
Step lift(Rect band, bool lifted) { return {false, band, {}, lifted}; }

class PlayTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlayTest, LaysLiftsAndJudges) {
  const Case& c = GetParam();
  puzzle::Play play(puzzle_test::board("x3_3", c.rows));
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    if (s.lay) {
      const puzzle::Play before = play;
      EXPECT_EQ(play.under(s.band), s.off) << "step " << i;
      EXPECT_EQ(play, before) << "asking what a band would take off changes nothing";
      EXPECT_EQ(play.place(s.band), s.off) << "step " << i;
    } else
      EXPECT_EQ(play.remove(s.band), s.lifted) << "step " << i;
  }
  EXPECT_EQ(play.bands(), c.lying);
  ASSERT_EQ(play.level().clues.size(), c.satisfied.size());
  for (std::size_t k = 0; k < c.satisfied.size(); ++k) EXPECT_EQ(play.satisfied(k), c.satisfied[k]) << "number " << k;
  EXPECT_FALSE(play.satisfied(c.satisfied.size())) << "past the last number";
  EXPECT_EQ(play.won(), c.won);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PlayTest,
    ::testing::Values(
        Case{"nothing_lies", "2 . .\n. . .\n. . .\n", {}, {}, {false}, false},
        Case{"a_band_of_its_size_wins", "2 . .\n. . .\n. . .\n", {lay({0, 0, 2, 1})}, {{0, 0, 2, 1}}, {true}, true},
        Case{"a_band_of_another_size_does_not", "2 . .\n. . .\n. . .\n", {lay({0, 0, 3, 1})}, {{0, 0, 3, 1}},
             {false}, false},
        // Numbers claim in reading order: the first 2 has the band, the second cannot have it too.
        Case{"two_equal_numbers_under_one_band", "2 2 .\n. . .\n. . .\n", {lay({0, 0, 2, 1})}, {{0, 0, 2, 1}},
             {true, false}, false},
        // The 3 cannot claim a band of 2, so the 2 after it can.
        Case{"of_two_numbers_under_a_band_the_one_of_its_size", "3 2 .\n. . .\n. . .\n", {lay({0, 0, 2, 1})},
             {{0, 0, 2, 1}}, {false, true}, false},
        // Every band sharing a cell goes, in the order laid; the one along the new band's edge stays.
        Case{"laying_takes_off_what_it_covers",
             ". . .\n. . .\n. . 3\n",
             {lay({0, 0, 1, 1}), lay({2, 0, 1, 1}), lay({1, 1, 1, 1}), lay({0, 0, 2, 2}, {{0, 0, 1, 1}, {1, 1, 1, 1}}),
              lay({0, 2, 3, 1})},
             {{2, 0, 1, 1}, {0, 0, 2, 2}, {0, 2, 3, 1}},
             {true},
             true},
        Case{"the_same_band_again_replaces_itself", "1 . .\n. . .\n. . .\n",
             {lay({0, 0, 1, 1}), lay({0, 0, 1, 1}, {{0, 0, 1, 1}})}, {{0, 0, 1, 1}}, {true}, true},
        Case{"a_band_over_no_cell_or_off_the_board_is_never_laid", "1 . .\n. . .\n. . .\n",
             {lay({0, 0, 0, 2}), lay({0, 0, 2, 0}), lay({2, 2, 2, 1}), lay({-1, 0, 2, 1}), lay({0, 2, 1, 2})}, {},
             {false}, false},
        Case{"lifting_a_band_and_one_that_is_not_there", "1 . 1\n. . .\n. . .\n",
             {lay({0, 0, 1, 1}), lay({2, 0, 1, 1}), lift({0, 0, 1, 1}, true), lift({0, 0, 1, 1}, false),
              lift({1, 0, 1, 1}, false)},
             {{2, 0, 1, 1}}, {false, true}, false},
        Case{"a_board_without_numbers_is_won_as_it_stands", ". . .\n. . .\n. . .\n", {}, {}, {}, true}),
    testing_support::CaseName{});

TEST(Play, TheBandOverACell) {
  puzzle::Play play(puzzle_test::board("x5_9", ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"
                                                ". . . . .\n. . . . .\n. . . . .\n. . . . 4\n"));
  play.place({3, 7, 2, 2});
  ASSERT_NE(play.band_at(4, 8), nullptr);
  EXPECT_EQ(*play.band_at(3, 7), (Rect{3, 7, 2, 2}));
  EXPECT_EQ(play.band_at(2, 8), nullptr);
  EXPECT_EQ(play.band_at(5, 8), nullptr);
  EXPECT_TRUE(play.won());
}

}  // namespace
