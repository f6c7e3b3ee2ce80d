// Winning a level with the pointer: the status, the win screen and sound, the reports, the next
// level; and recorded input scripts that do or do not solve the first shipped level.
#include <filesystem>

#include "BandTestSupport.h"
#include "NamedCase.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"

namespace testing_game {
namespace {

bool shipped_level_one() { return std::filesystem::exists(level_file(TAUT_DEFAULT_ASSET_DIR, taut::level_template(1))); }

TEST_F(BandTest, CoveringTheNineWinsAndNextStoresTheNextLevel) {
  ASSERT_TRUE(shipped_level_one()) << "the level pack is missing (being rebuilt?)";
  engine::LogCapture log;
  start();
  script_.set_plane(taut::board::kScriptBoard);
  step(2);
  play();
  engine::Ref<taut::RubberBand> band(stroke(0.1f, -0.1f, 2.95f, -2.95f));
  const double released = eng().time();
  ASSERT_GT(step_until(60, [&] { return gm().GameStatus == taut::GameStatus::Win; }), 0);
  EXPECT_NEAR(eng().time() - released, 0.2, kFrame + 1e-6);
  ASSERT_TRUE(band);
  EXPECT_EQ(band->GetGridCounts(), 9);
  EXPECT_EQ(band->LastGridChecker.get(), &checker(0, 2));
  EXPECT_TRUE(band->IsCorrectSettled());
  EXPECT_EQ(eng().services().count("\"status\":\"complete\",\"progression\":\"Level_1\""), 1);
  EXPECT_EQ(eng().services().count("\"event\":\"level_completed\",\"args\":{\"level\":1}"), 1);
  EXPECT_EQ(log.count("[game] level 1 won"), 1);

  const double won = eng().time();
  EXPECT_FALSE(scene().find("WinPanel"));
  ASSERT_GT(step_until(60, [&] { return scene().find("WinPanel") != nullptr; }), 0);
  EXPECT_NEAR(eng().time() - won, 0.5, kFrame + 1e-6);
  std::vector<double> win_sound = play_times("win");
  ASSERT_EQ(win_sound.size(), 1u);
  EXPECT_NEAR(win_sound[0] - won, 0.5, kFrame + 1e-6);

  const uint64_t loads = eng().scene_loads();
  eng().input().queue_click("NextButton");
  step(2);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved, 0), 2);
  EXPECT_EQ(eng().scene_loads(), loads + 1);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing) << "the next level starts at once";
  EXPECT_TRUE(bands().empty());
}

TEST_F(BandTest, TwoBandsPlacedTogetherWinOnceAndSoundTwice) {
  start_level("size x3_3\ngrid\n1 . .\n. . .\n. . 1\n");
  // The second band is let go 0.05 s after the first, before the first win check, so both
  // checks find the level solved.
  stroke(0.1f, -0.1f, 1, -1, true, 1);
  stroke(2.1f, -2.1f, 3, -3, true, 1);
  seconds(1.0);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Win);
  EXPECT_EQ(eng().services().count("\"status\":\"complete\""), 1) << "the second win is ignored";
  EXPECT_EQ(plays("win"), 2) << "but every solved check schedules the sound";
}

struct ScriptCase {
  const char* what;
  const char* script;
  bool wins;
};
TAUT_CASE_PRINTS_ITS_NAME(ScriptCase)

class Scripts : public BandTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(Scripts, PlayTheFirstShippedLevel) {
  ASSERT_TRUE(shipped_level_one()) << "the level pack is missing (being rebuilt?)";
  auto parsed = engine::InputScript::parse(GetParam().script, GetParam().what, taut::board::kScriptBoard);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  start();
  script_ = *parsed.value;
  ASSERT_GT(step_until(600, [&] { return script_.finished(); }), 0);
  seconds(1.5);
  EXPECT_EQ(gm().GameStatus, GetParam().wins ? taut::GameStatus::Win : taut::GameStatus::Playing);
  EXPECT_EQ(plays("win"), GetParam().wins ? 1 : 0);
  EXPECT_EQ(scene().find("WinPanel") != nullptr, GetParam().wins);
  EXPECT_EQ(plays("rubber_release"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Level1, Scripts,
    ::testing::Values(ScriptCase{"whole_board", "0.2 click PlayButton\n0.5 drag board 0.1 -0.1 2.9 -2.9 0.4\n", true},
                      ScriptCase{"whole_board_from_the_far_corner",
                                 "0.2 click PlayButton\n0.5 drag board 2.9 -2.9 0.1 -0.1 0.4\n", true},
                      ScriptCase{"one_row_short", "0.2 click PlayButton\n0.5 drag board 0.1 -0.1 2.9 -1.9 0.4\n", false},
                      ScriptCase{"one_column_short", "0.2 click PlayButton\n0.5 drag board 0.1 -0.1 1.9 -2.9 0.4\n",
                                 false}),
    testing_support::CaseName());

}  // namespace
}  // namespace testing_game

namespace testing_game {
namespace {

// One number in the corner: its band wins the level, and the rest of the board is free for a
// second band to be drawn while the win check is pending.
const char* const kCornerOne = "size x3_3\ngrid\n1 . .\n. . .\n. . .\n";

TEST_F(BandTest, AWinEndsADragInProgressAndNothingChangesTheBoardAfter) {
  start_level(kCornerOne);
  engine::Ref<taut::RubberBand> winner(stroke(0.1f, -0.1f, 0.95f, -0.95f));
  // A second band is being drawn when the win check falls due.
  press(2.1f, -2.1f);
  engine::Ref<taut::RubberBand> held(newest_band());
  ASSERT_TRUE(held && held.get() != winner.get());
  move(2.6f, -2.6f);
  ASSERT_GT(step_until(60, [&] { return gm().GameStatus == taut::GameStatus::Win; }), 0);
  EXPECT_TRUE(!held || held->IsDestroyed()) << "the drag did not end in the win's own frame";
  step(2);
  EXPECT_FALSE(held) << "the band being drawn stayed half-drawn on the won board";
  // Whatever the pointer does after the win, over the winning band and off: nothing changes.
  move(0.5f, -0.5f);
  move(0.2f, -0.2f);
  release();
  press(1.1f, -1.1f);
  move(2.9f, -2.9f);
  release();
  seconds(2);
  ASSERT_TRUE(winner) << "something removed the winning band after the win";
  EXPECT_TRUE(winner->IsCorrectSettled());
  EXPECT_EQ(bands().size(), 1u);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Win);
}

}  // namespace
}  // namespace testing_game

namespace testing_game {
namespace {

// The win check falls due 0.2 s after the band that wins is let go.
constexpr int kWinCheckFrames = 12;

// A second band on the free part of the board, still under way when the win is decided: let go
// `frames_before_win` frames before the win's frame (its snap and size check still pending), or
// not let go at all.
struct LateBandCase {
  const char* what;
  float px, pz;  // press, next to a post
  float rx, rz;  // where it is dragged, in `moves` frames
  int moves;
  bool let_go;
  int frames_before_win;
  bool kept;  // it lies on the won board, its cells claimed
};
TAUT_CASE_PRINTS_ITS_NAME(LateBandCase)

class LateBand : public BandTest, public ::testing::WithParamInterface<LateBandCase> {};

TEST_P(LateBand, ComesToRestInTheWinsOwnFrameAndTheBoardStaysAsWon) {
  const LateBandCase& k = GetParam();
  start_level(kCornerOne);
  engine::Ref<taut::RubberBand> winner(stroke(0.1f, -0.1f, 0.95f, -0.95f));
  // The late stroke takes a press, its moves and the release; it starts so that its last frame
  // comes `frames_before_win` frames before the win.
  const int stroke_frames = 1 + k.moves + (k.let_go ? 1 : 0);
  const int wait = kWinCheckFrames - k.frames_before_win - stroke_frames;
  ASSERT_GE(wait, 0) << "the case does not fit before the win";
  step(wait);
  engine::Ref<taut::RubberBand> late(stroke(k.px, k.pz, k.rx, k.rz, k.let_go, k.moves));
  ASSERT_TRUE(late && late.get() != winner.get());
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  ASSERT_EQ(step_until(k.frames_before_win + 1, [&] { return gm().GameStatus == taut::GameStatus::Win; }),
            k.frames_before_win)
      << "the win did not come when the case says";

  // By the end of the win's frame the late band lies settled with its cells, or is gone.
  ASSERT_TRUE(winner);
  EXPECT_TRUE(winner->IsCorrectSettled());
  if (k.kept) {
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->IsSettled());
    EXPECT_FALSE(late->IsDestroyed());
    EXPECT_EQ(late->GetGridCounts(), 1) << "its cells are claimed in the win's frame";
  } else {
    EXPECT_TRUE(!late || late->IsDestroyed()) << "the late band is still on the won board";
  }
  const std::string won = board_state(scene());
  // Nothing changes the won board afterwards, whatever the pointer does.
  if (!k.let_go) release();
  for (int f = 1; f <= 120; ++f) {
    step();
    ASSERT_EQ(board_state(scene()), won) << f << " frames after the win";
  }
  EXPECT_EQ(bands().size(), k.kept ? 2u : 1u);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Win);
}

INSTANTIATE_TEST_SUITE_P(
    Win, LateBand,
    ::testing::Values(
        LateBandCase{"same_post_let_go_a_frame_before_the_win", 2.1f, -2.1f, 2.15f, -2.15f, 1, true, 1, false},
        LateBandCase{"same_post_let_go_five_frames_before_the_win", 2.1f, -2.1f, 2.15f, -2.15f, 1, true, 5, false},
        LateBandCase{"along_one_line_let_go_a_frame_before_the_win", 2.1f, -0.1f, 2.1f, -2.9f, 3, true, 1, false},
        LateBandCase{"one_cell_let_go_a_frame_before_the_win", 2.1f, -2.1f, 2.9f, -2.9f, 3, true, 1, true},
        LateBandCase{"one_cell_let_go_three_frames_before_the_win", 2.1f, -2.1f, 2.9f, -2.9f, 3, true, 3, true},
        LateBandCase{"still_being_dragged_at_the_win", 2.1f, -2.1f, 2.6f, -2.6f, 2, false, 1, false}),
    testing_support::CaseName());

}  // namespace
}  // namespace testing_game

namespace testing_game {
namespace {

// The controls dimmed behind the win card answer nothing while it is up; its own control is the
// only way on.
TEST_F(BandTest, TheControlsBehindTheWinCardAnswerNothing) {
  start_level(kCornerOne, /*walkthrough_done=*/true);
  stroke(0.1f, -0.1f, 0.95f, -0.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  const uint64_t loads = eng().scene_loads();
  const std::string won = board_state(scene());
  for (const char* control : {"RestartButton", "UndoButton", "HintButton", "RedoButton", "SoundButton", "VibrateButton"}) {
    tap(control);
    ASSERT_EQ(eng().scene_loads(), loads) << control << " reloaded the won level";
    EXPECT_EQ(eng().prefs().get_int(taut::keys::kSound, 0), 0) << control;
    EXPECT_EQ(eng().prefs().get_int(taut::keys::kVibrate, 0), 0) << control;
    EXPECT_FALSE(on("HintPanel")) << control;
    EXPECT_EQ(board_state(scene()), won) << control;
  }
  tap("NextButton");
  EXPECT_EQ(eng().scene_loads(), loads + 1);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 2);
}

}  // namespace
}  // namespace testing_game
