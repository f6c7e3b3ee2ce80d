// The board in play against the scene: plays of placements, bands dragged over others, taps, keys,
// undo, redo, restart and the win, and after every move each number's verdict on the scene (its
// colour) is the board in play's, the bands lying are the same cells, and both agree on the win.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BandTestSupport.h"
#include "NamedCase.h"
#include "bands/KeyboardPlay.h"
#include "platform/Prefs.h"
#include "puzzle/Play.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

using puzzle::Rect;

struct Move {
  enum Kind { Draw, Keys, Tap, Undo, Redo, Restart } kind;
  Rect band{};                   // Draw and Keys: the band; Tap: the cell at (col, row)
  std::vector<bool> satisfied{};  // every number's verdict afterwards, in reading order
};

struct PlayCase {
  std::string what;
  const char* rows;
  std::vector<Move> moves;
};
TAUT_CASE_PRINTS_ITS_NAME(PlayCase)

Move draw(Rect r, std::vector<bool> s) { return {Move::Draw, r, std::move(s)}; }
// By the keyboard, the last arrow and Space in one frame.
Move keys(Rect r, std::vector<bool> s) { return {Move::Keys, r, std::move(s)}; }
Move tap(int col, int row, std::vector<bool> s) { return {Move::Tap, {col, row, 1, 1}, std::move(s)}; }
Move undo(std::vector<bool> s) { return {Move::Undo, {}, std::move(s)}; }
Move redo(std::vector<bool> s) { return {Move::Redo, {}, std::move(s)}; }
Move restart(std::vector<bool> s) { return {Move::Restart, {}, std::move(s)}; }

const char* kind_name(Move::Kind k) {
  const char* names[] = {"draw", "keys", "tap", "undo", "redo", "restart"};
  return names[k];
}

class BoardInPlay : public BandTest, public ::testing::WithParamInterface<PlayCase> {
 protected:
  void start_board(const std::string& rows) {
    scenes::Options options;
    options.asset_dir = level_dir("size x3_3\ngrid\n" + rows);
    start("", options);
    ASSERT_EQ(reg_.rejected, 0) << "the test's level did not load";
    eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    script_.set_plane(taut::board::kScriptBoard);
    step(1);
    play();
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  }
  const puzzle::Play& board() { return taut::GameController::Instance()->BoardInPlay(); }

  void make(const Move& m) {
    switch (m.kind) {
      case Move::Draw: {
        // Aimed just inside the band at both ends, as a player aims.
        const puzzle::Stroke s = *board().level().stroke_for(m.band);
        auto inside = [](puzzle::Corner at, puzzle::Corner other, float& x, float& z) {
          x = at.i + (other.i > at.i ? 0.1f : -0.1f);
          z = -(at.j + (other.j > at.j ? 0.1f : -0.1f));
        };
        float x1, z1, x2, z2;
        inside(s.from, s.to, x1, z1);
        inside(s.to, s.from, x2, z2);
        stroke(x1, z1, x2, z2);
        break;
      }
      case Move::Keys: {
        const puzzle::Stroke s = *board().level().stroke_for(m.band);
        cursor_to(s.from, 0);
        key(' ');
        cursor_to(s.to, 1);
        // The last step and the let-go in one frame.
        eng().input().queue_key(arrow_towards(s.to));
        eng().input().queue_key(' ');
        step();
        break;
      }
      case Move::Tap:
        press(m.band.col + 0.5f, -(m.band.row + 0.5f));
        release();
        break;
      case Move::Undo: tap("UndoButton"); break;
      case Move::Redo: tap("RedoButton"); break;
      case Move::Restart: key('R', 3); break;
    }
    seconds(m.kind == Move::Undo || m.kind == Move::Redo ? 1.2 : 0.6);
  }

  // The scene and the board in play agree, and both give the verdicts the move expects.
  void agree(const Move& m, std::size_t index) {
    SCOPED_TRACE(std::string("after move ") + std::to_string(index) + ", " + kind_name(m.kind));
    const puzzle::Play& play = board();
    const auto& clues = play.level().clues;
    ASSERT_EQ(clues.size(), m.satisfied.size());
    for (std::size_t k = 0; k < clues.size(); ++k) {
      const puzzle::Clue& c = clues[k];
      EXPECT_EQ(shows_green(c.col, c.row), play.satisfied(k)) << "the checker of the " << c.value << " at " << c.col
                                                                << "," << c.row << " and the board in play differ";
      EXPECT_EQ(play.satisfied(k), m.satisfied[k]) << "the " << c.value << " at " << c.col << "," << c.row;
    }
    std::vector<Rect> lying;
    for (taut::RubberBand* b : bands()) {
      if (!b->IsSettled() || b->IsDestroyed()) continue;
      int c0 = 99, r0 = 99, c1 = -1, r1 = -1;
      for (auto& g : b->myGrids) {
        engine::Vec3 p = g->transform().position();
        int col = static_cast<int>(std::floor(p.x)), row = static_cast<int>(std::floor(-p.z));
        c0 = std::min(c0, col), r0 = std::min(r0, row), c1 = std::max(c1, col), r1 = std::max(r1, row);
      }
      const Rect cells{c0, r0, c1 - c0 + 1, r1 - r0 + 1};
      EXPECT_EQ(b->GetGridCounts(), cells.area()) << "a band's cells are not one rectangle";
      lying.push_back(cells);
    }
    EXPECT_EQ(sorted_cells(lying), sorted_cells(play.bands())) << "the bands on the scene are not the board in play's";
    EXPECT_EQ(gm().GameStatus == taut::GameStatus::Win, play.won());
  }

 private:
  void key(int k, int frames = 2) {
    eng().input().queue_key(k);
    step(frames);
  }
  taut::KeyboardPlay& keyboard() { return *scene().find_object_of_type<taut::KeyboardPlay>(); }
  int arrow_towards(puzzle::Corner to) {
    taut::KeyboardPlay& k = keyboard();
    if (k.CursorI() != to.i) return k.CursorI() < to.i ? engine::key::Right : engine::key::Left;
    return k.CursorJ() < to.j ? engine::key::Down : engine::key::Up;
  }
  // Walks the cursor until it is `short_by` steps from `to`.
  void cursor_to(puzzle::Corner to, int short_by) {
    if (!on("KeyCursor")) key(engine::key::Right);  // the first arrow only shows the cursor
    for (int guard = 0; guard < 24; ++guard) {
      taut::KeyboardPlay& k = keyboard();
      if (std::abs(k.CursorI() - to.i) + std::abs(k.CursorJ() - to.j) <= short_by) return;
      key(arrow_towards(to));
    }
    FAIL() << "the cursor did not reach " << to.i << "," << to.j;
  }
};

TEST_P(BoardInPlay, TheCheckersVerdictsAreTheBoardInPlays) {
  const PlayCase& c = GetParam();
  start_board(c.rows);
  for (std::size_t i = 0; i < c.moves.size(); ++i) {
    make(c.moves[i]);
    agree(c.moves[i], i);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plays, BoardInPlay,
    ::testing::Values(
        // Two equal numbers under one band of their size: the first claims it. A band dragged over
        // two others pushes both off; taps, undo, redo and restart follow.
        PlayCase{"claims_overlaps_taps_and_the_history",
                 "2 2 .\n. . .\n3 . .\n",
                 {draw({0, 0, 2, 1}, {true, false, false}), draw({0, 1, 3, 1}, {true, false, false}),
                  draw({1, 0, 1, 2}, {false, true, false}), tap(1, 1, {false, false, false}),
                  undo({false, true, false}), undo({true, false, false}), redo({false, true, false}),
                  redo({false, false, false}), undo({false, true, false}), restart({false, false, false}),
                  draw({0, 2, 3, 1}, {false, false, true})}},
        // A band over a wrong and a right number: the right one has it. The winning band is let
        // go by the keyboard in the frame of its last step, over a band it must push off.
        PlayCase{"a_wrong_and_a_right_number_and_a_win_by_the_keys",
                 "3 2 .\n. . .\n. . .\n",
                 {draw({0, 0, 2, 1}, {false, true}), draw({0, 0, 3, 1}, {true, false}),
                  draw({0, 0, 1, 3}, {true, false}), draw({1, 0, 2, 2}, {true, false}),
                  keys({1, 0, 2, 1}, {true, true})}},
        PlayCase{"keys_over_a_band_then_undone",
                 "1 . .\n. . .\n. . 3\n",
                 {keys({0, 0, 1, 1}, {true, false}), draw({1, 1, 2, 2}, {true, false}),
                  keys({0, 0, 3, 3}, {false, false}), undo({true, false})}}),
    testing_support::CaseName{});

}  // namespace
}  // namespace testing_game
