// Levels made on the main thread a frame's budget at a time, as the browser build makes them: the
// same level as on a worker, no frame that does more than its share of the search, the "making a
// new board" ring only once the wait is longer than a glance, and the next level made while this
// one is played.
#include <cstdint>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "bands/RubberBand.h"
#include "core/Hints.h"
#include "platform/Accessibility.h"
#include "platform/Input.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "platform/Log.h"
#include "puzzle/tool/Pack.h"
#include "scenes/BoardMaker.h"
#include "scenes/LevelMaker.h"
#include "tutorial/TutorialSaveKeys.h"

using namespace testing_game;
using scenes::LevelMaker;

namespace {

// The trials a recipe takes when made over frames, and so the frames it keeps a load waiting.
std::uint64_t trials_for(const tool::Recipe& recipe) {
  tool::SteppedMake making(recipe);
  while (!making.advance(1000)) {
  }
  return making.trials();
}

class MadeOverFrames : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    pack_ = make_pack("over-frames", 5, 5);
  }
  // The run's first board is made in line, hidden by the window opening or the page loading; the
  // level asked for is reached from a level of the pack, as the levels after the first are.
  void run_at(int level) {
    scenes::Options o;
    o.asset_dir = pack_;
    o.make_over_frames = true;
    start("", o, [](engine::Engine& e) {
      e.prefs().set_int(taut::keys::kSceneSaved, 2);
      e.prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    });
    step(2);
    eng().prefs().set_int(taut::keys::kSceneSaved, level);
    sm()->RestartScene();
  }
  taut::SceneManagement* sm() { return scene().find_object_of_type<taut::SceneManagement>(); }
  scenes::BoardMaker* maker() { return scene().find_object_of_type<scenes::BoardMaker>(); }
  bool ring_shown() {
    engine::GameObject* ring = scene().find("MakingBoard", true);
    return ring && ring->active_in_hierarchy();
  }

  // What the frames of one wait for a board looked like.
  struct Wait {
    int frames = 0;             // until the board was shown
    std::uint64_t most = 0;     // trials in the busiest frame
    int ring_from = -1;         // the first frame with the ring shown; -1: never
    bool ring_early = false;    // shown before 150 ms of game time had gone by
  };
  Wait wait_for_board() {
    Wait w;
    double waited = 0;
    // The load asked for happens in the first of these frames.
    for (bool shown = false; w.frames < 2000 && !shown; ++w.frames) {
      step();
      shown = sm() && sm()->level;
      waited += 1.0 / 60;
      if (scenes::BoardMaker* m = maker()) {
        w.most = std::max(w.most, m->lastWork);
      }
      if (ring_shown()) {
        if (w.ring_from < 0) w.ring_from = w.frames;
        if (waited < scenes::BoardMaker::kRingDelay - 1e-9) w.ring_early = true;
      }
    }
    return w;
  }

  std::string pack_;
};

// The board waited for is made a frame's budget at a time and is the level the worker makes;
// the ring shows once the wait passes 150 ms of game time, and not before.
TEST_F(MadeOverFrames, ALoadWaitsFrameByFrameForTheSameLevel) {
  // One level quick to make, one slow: fewer trials than fill the frames of 150 ms, and more
  // than twice as many.
  const std::uint64_t glance = std::uint64_t(scenes::BoardMaker::kRingDelay * 60) * LevelMaker::kTrialsPerFrame;
  int quick = 0, slow = 0;
  for (int n = 6; n <= 40 && (!quick || !slow); ++n) {
    const std::uint64_t trials = trials_for(tool::past_pack_recipe(n));
    if (!quick && trials < glance / 2) quick = n;
    if (!slow && trials > glance * 2) slow = n;
  }
  ASSERT_TRUE(quick && slow) << "no quick or no slow level among 6 to 40";
  for (int n : {quick, slow}) {
    SCOPED_TRACE("level " + std::to_string(n));
    engine::LogCapture log;
    run_at(n);
    const Wait w = wait_for_board();
    ASSERT_TRUE(sm() && sm()->level);
    const auto made = tool::make(tool::past_pack_recipe(n));
    ASSERT_TRUE(made.has_value());
    auto* props = scene().find_object_of_type<taut::LevelProperties>();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->level, made->level);
    EXPECT_TRUE(log.contains("level " + std::to_string(n) + " is still being made"));
    // Never more than a frame's share of the search in one frame, so the whole of it is spread
    // over as many frames as it takes.
    EXPECT_LE(w.most, LevelMaker::kTrialsPerFrame);
    EXPECT_GE(std::uint64_t(w.frames) * LevelMaker::kTrialsPerFrame, trials_for(tool::past_pack_recipe(n)));
    EXPECT_FALSE(w.ring_early);
    if (n == quick) {
      EXPECT_EQ(w.ring_from, -1) << "the ring showed for a board ready in " << w.frames << " frames";
    } else {
      EXPECT_GT(w.frames, 2 * 9);
      EXPECT_GE(w.ring_from, 0) << "no ring in a wait of " << w.frames << " frames";
      EXPECT_LE(w.ring_from, 10);
    }
  }
}

// While the board is made there is nothing to play: no band is drawn by touch or key, the play
// controls are away, and the screen reader is offered neither them nor a board. They are all
// back once the board is there.
TEST_F(MadeOverFrames, WhileTheBoardIsMadeNothingOfItCanBePlayed) {
  const std::uint64_t glance = std::uint64_t(scenes::BoardMaker::kRingDelay * 60) * LevelMaker::kTrialsPerFrame;
  int slow = 0;
  for (int n = 6; n <= 40 && !slow; ++n)
    if (trials_for(tool::past_pack_recipe(n)) > glance * 2) slow = n;
  ASSERT_GT(slow, 0) << "no slow level among 6 to 40";
  run_at(slow);
  step(1);
  ASSERT_TRUE(sm() && sm()->BoardPending);
  auto offered = [&](const std::string& name) {
    for (const engine::AccessibleControl& c : eng().accessibility().controls())
      if (c.name == name) return true;
    return false;
  };
  const char* const play_controls[] = {"UndoButton", "HintButton", "RedoButton"};
  auto attempt_play = [&] {
    const engine::Vec2 screen = eng().screen_size();
    eng().input().queue_press(screen * 0.5f);
    step(1);
    eng().input().queue_release(screen * 0.6f);
    step(1);
    for (int key : {int(engine::key::Right), int(engine::key::Down), int('\r'), int(engine::key::Right), int('\r'), int('Z')}) {
      eng().input().queue_key(key);
      step(1);
    }
    for (const char* name : play_controls) eng().input().queue_click(name);
    step(2);
  };
  attempt_play();
  ASSERT_TRUE(sm()->BoardPending) << "the board came too soon to show anything";
  for (const char* name : play_controls) {
    EXPECT_FALSE(on(name)) << name;
    EXPECT_FALSE(offered(name)) << name;
  }
  EXPECT_TRUE(scene().find_objects_of_type<taut::RubberBand>().empty());
  EXPECT_FALSE(scene().find_object_of_type<taut::Hints>()->Current());
  EXPECT_EQ(eng().accessibility().board().cols, 0) << "a board offered before there is one";

  ASSERT_GT(wait_for_board().frames, 0);
  step(2);
  for (const char* name : play_controls) {
    EXPECT_TRUE(on(name)) << name;
    EXPECT_TRUE(offered(name)) << name;
  }
  EXPECT_GT(eng().accessibility().board().cols, 0);
}

// While a level is played the next one is made over its frames, so Next shows it at once; and a
// still board keeps asking for frames until it is done.
TEST_F(MadeOverFrames, TheNextLevelIsMadeWhileThisOneIsPlayed) {
  run_at(6);
  ASSERT_GT(wait_for_board().frames, 0);
  const std::string next = taut::generated_level_template(7);
  LevelMaker& levels = *maker()->maker;
  const int frames = step_until(2000, [&] {
    EXPECT_LE(maker()->lastWork, LevelMaker::kTrialsPerFrame);
    if (levels.working()) {
      EXPECT_TRUE(eng().frame_can_differ());
    }
    return !levels.working();
  });
  ASSERT_GT(frames, 0);
  engine::LogCapture log;
  sm()->LoadNextScene();
  step(1);
  ASSERT_TRUE(sm()->level);
  EXPECT_EQ(sm()->level->name, next);
  EXPECT_FALSE(log.contains("level 7 is still being made"));
}

// The first board of a run is there in the first frame, made in line while nothing is shown yet.
TEST_F(MadeOverFrames, TheRunsFirstBoardIsMadeBeforeTheFirstFrame) {
  engine::LogCapture log;
  scenes::Options o;
  o.asset_dir = pack_;
  o.make_over_frames = true;
  start("", o, [](engine::Engine& e) { e.prefs().set_int(taut::keys::kSceneSaved, 7); });
  step(1);
  ASSERT_TRUE(sm() && sm()->level);
  EXPECT_EQ(sm()->level->name, taut::generated_level_template(7));
  EXPECT_FALSE(log.contains("is still being made"));
}

// With a clock, a frame's budget is time: trials until kFrameBudget has gone by, the clock read
// between trials, so a frame runs over by one trial at most.
TEST(LevelMakerBudget, AFrameSpendsItsTimeAndNoMore) {
  struct Case {
    double trial_ms;
    std::uint64_t per_frame;  // trials until 4 ms have gone by
  };
  for (const Case c : {Case{0.7, 6}, Case{0.3, 14}, Case{5.0, 1}}) {
    SCOPED_TRACE(std::to_string(c.trial_ms) + " ms a trial");
    LevelMaker maker(5, LevelMaker::Where::Frames);
    // The clock is read once as a frame begins and once after each trial: let each reading be
    // a trial's time on from the one before.
    double now = 0;
    maker.set_clock([&] {
      const double t = now;
      now += c.trial_ms / 1000;
      return t;
    });
    maker.want(63);
    std::uint64_t total = 0;
    for (int frame = 0; frame < 100000 && maker.working(); ++frame) {
      const std::uint64_t trials = maker.work();
      total += trials;
      if (maker.working()) {
        EXPECT_EQ(trials, c.per_frame);
      } else {
        EXPECT_LE(trials, c.per_frame);
      }
    }
    EXPECT_FALSE(maker.working());
    EXPECT_EQ(total, trials_for(tool::past_pack_recipe(63)));
    EXPECT_EQ(maker.work(), 0u);
  }
}

}  // namespace
