// The solver on boards small enough to know every answer by hand, and against a brute force
// that shares none of its code on random small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "TestLevels.h"
#include "puzzle/Solver.h"

using puzzle::Level;
using puzzle::Rect;
using puzzle_test::board;

namespace {

// Diagonal threes: the board splits into three rows or into three columns, nothing else.
const char* kDiagonalThrees = "3 . .\n. 3 .\n. . 3\n";

TEST(Solver, WholeBoardBand) {
  auto r = puzzle::solve(board("x3_3", ". . .\n. 9 .\n. . .\n"));
  EXPECT_EQ(r.count, 1);
  ASSERT_EQ(r.first.size(), 1u);
  EXPECT_EQ(r.first[0], (Rect{0, 0, 3, 3}));
}

TEST(Solver, FirstSolutionIsInClueOrder) {
  // Unique: the 1s are fixed, the bottom middle cell can only be the 3's, so the 2s go down.
  auto r = puzzle::solve(board("x3_3", "2 . 2\n. 3 .\n1 . 1\n"));
  EXPECT_EQ(r.count, 1);
  std::vector<Rect> expected = {{0, 0, 1, 2}, {2, 0, 1, 2}, {1, 0, 1, 3}, {0, 2, 1, 1}, {2, 2, 1, 1}};
  EXPECT_EQ(r.first, expected);
}

TEST(Solver, CountsUpToTheLimit) {
  Level level = board("x3_3", kDiagonalThrees);
  EXPECT_EQ(puzzle::solve(level).count, 2);
  EXPECT_EQ(puzzle::solve(level, 10).count, 2);
  EXPECT_EQ(puzzle::solve(level, 1).count, 1);
  EXPECT_EQ(puzzle::solve(level, 1).first.size(), 3u);
}

TEST(Solver, NoSolution) {
  struct Case { const char* name; const char* rows; };
  const Case cases[] = {
      {"a prime too long for the board", "7 . .\n. 2 .\n. . .\n"},
      {"the numbers overfill the board", "5 . .\n. . .\n. . 5\n"},
      {"every number has a band, but they clash", "2 . 2\n3 . .\n2 . .\n"},
  };
  for (const auto& c : cases) {
    auto r = puzzle::solve(board("x3_3", c.rows));
    EXPECT_EQ(r.count, 0) << c.name;
    EXPECT_TRUE(r.first.empty()) << c.name;
  }
}

TEST(Solver, PostsDecideWhichBandsCanBeDrawn) {
  // A band goes from a post to the post at its opposite corner: it needs both ends of one
  // diagonal, and its other two corners may be bare. Diagonal threes has two solutions, rows
  // and columns; the posts below decide which of them a player can draw.
  struct Case {
    const char* name;
    const char* posts;
    int count;
    std::vector<Rect> first;
  };
  const std::vector<Rect> rows = {{0, 0, 3, 1}, {0, 1, 3, 1}, {0, 2, 3, 1}};
  const std::vector<Rect> cols = {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}};
  const Case cases[] = {
      // The first column still runs from its top-right post down to its bottom-left one.
      {"one post missing at a corner both ways share", "+.++\n++++\n++++\n++++\n", 2, {}},
      // Both top corners of the middle column are bare, so it has no whole diagonal.
      {"no posts along the top between the ends", "+..+\n++++\n++++\n++++\n", 1, rows},
      // Only the ends of each row's diagonal: a band may stand on two opposite posts alone.
      {"only two opposite corner posts per band", "+...\n...+\n+...\n...+\n", 1, rows},
      {"the other diagonal", "...+\n+...\n...+\n+...\n", 1, rows},
      // The middle lines lack both end posts: no row has a whole diagonal, every column does.
      {"no posts at the ends of the middle lines", "++++\n.++.\n.++.\n++++\n", 1, cols},
      // Only the board's four corners: no band of three has a whole diagonal.
      {"nothing left to draw", "+..+\n....\n....\n+..+\n", 0, {}},
  };
  for (const auto& c : cases) {
    auto r = puzzle::solve(board("x3_3", kDiagonalThrees, c.posts), 10);
    EXPECT_EQ(r.count, c.count) << c.name;
    if (!c.first.empty()) {
      EXPECT_EQ(r.first, c.first) << c.name;
    }
  }
}

TEST(Solver, StrokeRunsAlongADiagonalWithBothPosts) {
  Level level = board("x3_3", kDiagonalThrees, "+.+.\n.+..\n++++\n++++\n");
  auto tl = level.stroke_for({0, 0, 1, 1});  // (0,0) and (1,1) both stand
  ASSERT_TRUE(tl);
  EXPECT_EQ(tl->from, (puzzle::Corner{0, 0}));
  EXPECT_EQ(tl->to, (puzzle::Corner{1, 1}));
  auto tr = level.stroke_for({1, 0, 1, 1});  // (1,0) bare: from (2,0) to (1,1)
  ASSERT_TRUE(tr);
  EXPECT_EQ(tr->from, (puzzle::Corner{2, 0}));
  EXPECT_EQ(tr->to, (puzzle::Corner{1, 1}));
  EXPECT_FALSE(level.stroke_for({2, 0, 1, 1}));  // (2,0)-(3,1) and (3,0)-(2,1): neither whole
}

TEST(Solver, BoardNeedNotBeFullWhenTheNumbersDoNotFillIt) {
  // A lone 2 in the middle: four places for a domino, the rest of the board stays bare.
  EXPECT_EQ(puzzle::solve(board("x3_3", ". . .\n. 2 .\n. . .\n"), 10).count, 4);
}

// Brute force straight from the rule: every rectangle of the board, every assignment.
struct Brute {
  const Level& level;
  int limit;
  std::vector<std::vector<Rect>> options;
  std::vector<int> owner;
  int count = 0;

  // Pressed on a post, released on the post at the opposite corner, either diagonal.
  static bool corners_ok(const Level& l, const Rect& r) {
    return (l.has_post(r.col, r.row) && l.has_post(r.col + r.w, r.row + r.h)) ||
           (l.has_post(r.col + r.w, r.row) && l.has_post(r.col, r.row + r.h));
  }

  Brute(const Level& l, int lim) : level(l), limit(lim), owner(std::size_t(l.cell_count()), -1) {
    for (const auto& clue : l.clues) {
      std::vector<Rect> fits;
      for (int row = 0; row < l.height(); ++row)
        for (int col = 0; col < l.width(); ++col)
          for (int h = 1; row + h <= l.height(); ++h)
            for (int w = 1; col + w <= l.width(); ++w) {
              Rect r{col, row, w, h};
              if (r.area() != clue.value || !r.contains(clue.col, clue.row) || !corners_ok(l, r)) continue;
              int numbers = 0;
              for (const auto& other : l.clues) numbers += r.contains(other.col, other.row) ? 1 : 0;
              if (numbers == 1) fits.push_back(r);
            }
      options.push_back(fits);
    }
  }

  void run(std::size_t k) {
    if (count >= limit) return;
    if (k == options.size()) {
      bool full = std::find(owner.begin(), owner.end(), -1) == owner.end();
      if (full || level.clue_sum() != level.cell_count()) ++count;
      return;
    }
    for (const Rect& r : options[k]) {
      bool free = true;
      for (int y = r.row; y < r.row + r.h; ++y)
        for (int x = r.col; x < r.col + r.w; ++x) free = free && owner[std::size_t(y * level.width() + x)] < 0;
      if (!free) continue;
      for (int y = r.row; y < r.row + r.h; ++y)
        for (int x = r.col; x < r.col + r.w; ++x) owner[std::size_t(y * level.width() + x)] = int(k);
      run(k + 1);
      for (int y = r.row; y < r.row + r.h; ++y)
        for (int x = r.col; x < r.col + r.w; ++x) owner[std::size_t(y * level.width() + x)] = -1;
    }
  }
};

// As many solutions as the brute force finds (up to 50), and the first one handed back is one.
void expect_agrees_with_brute(const Level& level, const std::string& where) {
  Brute brute(level, 50);
  brute.run(0);
  auto r = puzzle::solve(level, 50);
  ASSERT_EQ(r.count, brute.count) << where;
  if (r.count == 0) return;
  Brute check(level, 1);
  for (std::size_t k = 0; k < level.clues.size(); ++k) check.options[k] = {r.first[k]};
  check.run(0);
  EXPECT_EQ(check.count, 1) << "the first solution is not a solution, " << where;
}

TEST(Solver, AgreesWithBruteForceOnRandomBoards) {
  std::mt19937 rng(12345);
  for (puzzle::GridSize size : {puzzle::GridSize::x3_3, puzzle::GridSize::x5_5}) {
    for (int trial = 0; trial < 150; ++trial) {
      Level level;
      level.size = size;
      const int cells = level.cell_count();
      // Mostly boards whose numbers fill them exactly, where pruning by cells matters.
      int budget = cells;
      for (int i = 0; i < cells && budget > 0; ++i) {
        if (rng() % 3 != 0) continue;
        int value = 1 + int(rng() % std::uint32_t(std::min(budget, 8)));
        level.clues.push_back({i % level.width(), i / level.width(), value});
        budget -= value;
      }
      if (budget > 0 && !level.clues.empty() && trial % 4 != 0) level.clues.back().value += budget;
      if (trial % 5 == 0) {  // and some with a few posts taken away
        level.posts.assign(std::size_t((level.width() + 1) * (level.height() + 1)), true);
        for (int p = 0; p < 3; ++p) level.posts[rng() % level.posts.size()] = false;
      }
      expect_agrees_with_brute(level, "trial " + std::to_string(trial) + " size " + std::to_string(int(size)));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The whole board cut at random, piece by piece, until no piece is larger than `smallest` cells
// and a random share of `spread` more: every board so cut has a solution, one number a piece.
std::vector<Rect> cut_into_rectangles(const Level& level, std::mt19937& rng, int smallest, int spread) {
  std::vector<Rect> pieces{{0, 0, level.width(), level.height()}};
  for (std::size_t i = 0; i < pieces.size();) {
    Rect r = pieces[i];
    if (r.area() <= smallest + int(rng() % std::uint32_t(spread))) {
      ++i;
      continue;
    }
    const bool across = r.w > 1 && (r.h == 1 || rng() % 2 == 0);
    const int cut = 1 + int(rng() % std::uint32_t((across ? r.w : r.h) - 1));
    Rect a = r, b = r;
    if (across) a.w = cut, b.col += cut, b.w -= cut;
    else a.h = cut, b.row += cut, b.h -= cut;
    pieces[i] = a;
    pieces.push_back(b);
  }
  return pieces;
}

// Boards cut into rectangles, one number per piece: always solvable, often in many ways, and with
// far more candidate bands than fit in one word of the solver's sets (the random boards above
// seldom have a solution at all).
TEST(Solver, AgreesWithBruteForceOnBoardsCutIntoRectangles) {
  std::mt19937 rng(2026);
  int wide_boards = 0;
  for (puzzle::GridSize size : {puzzle::GridSize::x5_5, puzzle::GridSize::x5_9, puzzle::GridSize::x9_9, puzzle::GridSize::x9_12}) {
    for (int trial = 0; trial < 40; ++trial) {
      Level level;
      level.size = size;
      const std::vector<Rect> pieces = cut_into_rectangles(level, rng, 4, 12);
      for (const Rect& r : pieces)
        level.clues.push_back({r.col + int(rng() % std::uint32_t(r.w)), r.row + int(rng() % std::uint32_t(r.h)), r.area()});
      if (trial % 4 == 0) {  // some with a few posts taken away
        level.posts.assign(std::size_t((level.width() + 1) * (level.height() + 1)), true);
        for (int p = 0; p < 4; ++p) level.posts[rng() % level.posts.size()] = false;
      }
      level.sort_clues();
      std::size_t candidates = 0;
      for (const auto& o : Brute(level, 50).options) candidates += o.size();
      wide_boards += candidates > 64 ? 1 : 0;
      expect_agrees_with_brute(level, "trial " + std::to_string(trial) + " size " + std::to_string(int(size)));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  EXPECT_GE(wide_boards, 40) << "too few boards need more than one word of candidate bands";
}

// Every way two bands side by side can be cut the other way, against a brute force over the cells
// of a small box: recut sees every such pair, and only those.
TEST(Solver, RecutFindsEveryOtherCutOfTwoBands) {
  constexpr int kW = 5, kH = 4;
  std::vector<Rect> rects;
  for (int w = 1; w <= kW; ++w)
    for (int h = 1; h <= kH; ++h)
      for (int row = 0; row + h <= kH; ++row)
        for (int col = 0; col + w <= kW; ++col)
          if (w * h <= 8) rects.push_back({col, row, w, h});
  auto mask = [](const Rect& r) {
    std::uint32_t m = 0;
    for (int y = r.row; y < r.row + r.h; ++y)
      for (int x = r.col; x < r.col + r.w; ++x) m |= 1u << (y * kW + x);
    return m;
  };
  auto is_band_over = [&](std::uint32_t cells, int col, int row) {
    if (!((cells >> (row * kW + col)) & 1)) return false;
    int left = kW, top = kH, right = -1, bottom = -1;
    for (int i = 0; i < kW * kH; ++i) {
      if (!((cells >> i) & 1)) continue;
      left = std::min(left, i % kW), right = std::max(right, i % kW);
      top = std::min(top, i / kW), bottom = std::max(bottom, i / kW);
    }
    return (right - left + 1) * (bottom - top + 1) == std::popcount(cells);
  };
  int recuts = 0, pairs = 0;
  for (const Rect& a : rects) {
    for (const Rect& b : rects) {
      if (mask(a) & mask(b)) continue;
      const std::uint32_t both = mask(a) | mask(b);
      for (int ai = 0; ai < a.area(); ++ai) {
        for (int bi = 0; bi < b.area(); ++bi) {
          const puzzle::Clue on_a{a.col + ai % a.w, a.row + ai / a.w, a.area()};
          const puzzle::Clue on_b{b.col + bi % b.w, b.row + bi / b.w, b.area()};
          bool brute = false;
          for (const Rect& s : rects) {
            if (brute || s == a || s.area() != a.area() || !s.contains(on_a.col, on_a.row) || (mask(s) & ~both)) continue;
            brute = is_band_over(both & ~mask(s), on_b.col, on_b.row);
          }
          ++pairs;
          recuts += brute ? 1 : 0;
          ASSERT_EQ(puzzle::recut(a, on_a, b, on_b), brute)
              << "a " << a.col << "," << a.row << " " << a.w << "x" << a.h << " b " << b.col << "," << b.row << " " << b.w
              << "x" << b.h << " numbers at " << ai << ", " << bi;
          if (brute) {
            EXPECT_TRUE(puzzle::lined_up(a, b));
          }
        }
      }
    }
  }
  EXPECT_GT(recuts, 1000);
  EXPECT_GT(pairs, 50 * recuts);
}

// On boards cut into rectangles, two pieces that recut give a second solution the solver finds.
TEST(Solver, ARecutIsASecondSolution) {
  std::mt19937 rng(77);
  int recuts = 0;
  for (puzzle::GridSize size : {puzzle::GridSize::x5_9, puzzle::GridSize::x9_12}) {
    for (int trial = 0; trial < 60; ++trial) {
      Level level;
      level.size = size;
      const std::vector<Rect> pieces = cut_into_rectangles(level, rng, 2, 6);
      std::vector<puzzle::Clue> numbers;
      for (const Rect& r : pieces)
        numbers.push_back({r.col + int(rng() % std::uint32_t(r.w)), r.row + int(rng() % std::uint32_t(r.h)), r.area()});
      level.clues = numbers;
      level.sort_clues();
      bool recut = false;
      for (std::size_t i = 0; i < pieces.size() && !recut; ++i)
        for (std::size_t j = i + 1; j < pieces.size() && !recut; ++j) recut = puzzle::recut(pieces[i], numbers[i], pieces[j], numbers[j]);
      if (!recut) continue;
      ++recuts;
      EXPECT_EQ(puzzle::solve(level, 2).count, 2) << "trial " << trial << " size " << int(size);
    }
  }
  EXPECT_GT(recuts, 30);
}

}  // namespace
