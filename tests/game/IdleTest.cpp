// A still screen costs nothing: a board the player only looks at, and the title menu, draw no
// frame and leave nothing due but the posts' periodic check, and a tap is drawn in its own frame.
#include "BandTestSupport.h"

namespace testing_game {
namespace {

class Idle : public BandTest {};

TEST_F(Idle, AStillBoardDrawsNoFrameForFiveSecondsAndATapIsDrawnAtOnce) {
  scenes::Options options;
  options.asset_dir = level_dir(kOpen3x3);
  start("", options);
  eng().prefs().set_int("tutorials_completed", 1);  // no walkthrough, whose hand moves all along
  step(1);
  play();
  ASSERT_TRUE(gm().IsPlaying());
  seconds(1);  // the board's entrance has played
  const long before = backend_.frames_presented();
  double furthest_gap = 0;
  for (int i = 0; i < 300; ++i) {
    step();
    furthest_gap = std::max(furthest_gap, eng().next_change_time() - eng().time());
  }
  EXPECT_EQ(backend_.frames_presented(), before) << "five seconds of a still board";
  // What comes due is the posts' periodic check, never every frame: a front end sleeps between.
  EXPECT_GT(furthest_gap, 0.3);
  EXPECT_LE(furthest_gap, 0.5 + 1e-6);

  const engine::Vec2 cell = *engine::resolve_point(eng(), {true, {1.5f, -1.5f}}, taut::board::kBoardSurface);
  eng().input().queue_press(cell);
  step();
  EXPECT_EQ(backend_.frames_presented(), before + 1) << "the press is drawn in its own frame";
  EXPECT_TRUE(eng().frame_can_differ());
  eng().input().queue_release(cell);
  ASSERT_GT(step_until(120, [&] { return !eng().frame_can_differ(); }), 0) << "the board comes to rest again";
}

TEST_F(Idle, TheTitleMenuDrawsNothingAndWaitsOnlyForInput) {
  start();
  seconds(2);
  const long before = backend_.frames_presented();
  seconds(5);
  EXPECT_EQ(backend_.frames_presented(), before);
  EXPECT_EQ(eng().next_change_time(), engine::Engine::kNever);
}

}  // namespace
}  // namespace testing_game
