// The window's frame clock on a clock the test steps by hand: the stall cap, and the pacing to the
// frame rate the engine was asked for (by the game itself in the last test). Nothing sleeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "WindowFixture.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Prefs.h"
#include "board/BoardSpace.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "scenes/Setup.h"

namespace {

using engine::WindowBackend;

class SteppedClock : public engine::FrameClock {
 public:
  double now() override { return time; }
  void wait_until(double t) override {
    waits.push_back(t - time);
    if (t > time) time = t;
  }
  // Nothing arrives on this clock's own: it jumps to the moment asked for.
  double wait_for_event(double t) override {
    event_waits.push_back(t - time);
    if (t > time) time = t;
    return time;
  }
  std::vector<double> event_waits;
  double time = 1000;
  std::vector<double> waits;  // the length of each wait asked for
};

class WindowClock : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::use_headless_drivers();
    engine::WindowOptions opt;
    opt.vsync = vsync;
    opt.clock = clock;
    std::string error;
    backend = WindowBackend::create(opt, &error);
    ASSERT_NE(backend, nullptr) << error;
    engine::LogConfig::set_stderr(false);
  }
  void TearDown() override { engine::LogConfig::set_stderr(true); }
  // Off: the swap waits for nobody, so the clock alone holds the pace.
  bool vsync = false;
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<WindowBackend> backend;
  engine::Engine eng;
};

TEST_F(WindowClock, AStallCountsAsATenthOfASecondAndIsNotWaitedFor) {
  clock->time += 0.15;
  EXPECT_FLOAT_EQ(backend->next_frame_dt(eng), 0.1f);
  clock->time += 5;
  EXPECT_FLOAT_EQ(backend->next_frame_dt(eng), 0.1f);
  EXPECT_TRUE(clock->waits.empty());
}

TEST_F(WindowClock, AQuickFrameWaitsOutTheTargetRateAndASlowOneDoesNot) {
  struct Case {
    int fps;
    double frame_took;  // seconds since the previous frame when the clock is asked
    double wait;        // how long the window should wait
    float dt;
  };
  const Case cases[] = {
      {50, 0, 0.02, 0.02f},
      {50, 0.005, 0.015, 0.02f},
      {300, 0, 1.0 / 300, 1.0f / 300},
      {300, 0.002, 1.0 / 300 - 0.002, 1.0f / 300},
      {50, 0.03, -1, 0.03f},    // slower than the target: no wait
      {300, 0.004, -1, 0.004f},
      {0, 0.001, -1, 0.001f},   // no target: as fast as frames come
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps, frame took " + std::to_string(c.frame_took) + " s");
    eng.set_target_frame_rate(c.fps);
    backend->next_frame_dt(eng);  // a fresh start for each case
    clock->waits.clear();
    clock->time += c.frame_took;
    EXPECT_NEAR(backend->next_frame_dt(eng), c.dt, 1e-6);
    if (c.wait < 0) {
      EXPECT_TRUE(clock->waits.empty());
    } else {
      ASSERT_EQ(clock->waits.size(), 1u);
      EXPECT_NEAR(clock->waits[0], c.wait, 1e-9);
    }
  }
}

// The game asks the engine for 300 frames per second when its scene starts; the window paces to
// that request and to no constant of its own.
TEST_F(WindowClock, PacesToTheRateTheGameAskedFor) {
  eng.set_backend(backend.get());
  scenes::register_all(eng, {});
  backend->next_frame_dt(eng);
  clock->waits.clear();
  backend->next_frame_dt(eng);
  ASSERT_EQ(clock->waits.size(), 1u);
  EXPECT_NEAR(clock->waits[0], 1.0 / eng.target_frame_rate(), 1e-9);
  EXPECT_NE(eng.target_frame_rate(), 300) << "the engine's own default must differ for this test to show anything";

  eng.load_scene(taut::kGameScene);
  eng.step(engine::kFixedFrameTime);
  ASSERT_NE(taut::GameManager::Instance(), nullptr);
  EXPECT_EQ(eng.target_frame_rate(), 300);
  backend->next_frame_dt(eng);
  clock->waits.clear();
  EXPECT_NEAR(backend->next_frame_dt(eng), 1.0f / 300, 1e-6);
  ASSERT_EQ(clock->waits.size(), 1u);
  EXPECT_NEAR(clock->waits[0], 1.0 / 300, 1e-9);
}

// Asked for, vsync may be granted by a driver whose swap still returns at once (this offscreen
// one, a compositor): the cap holds all the same.
class WindowClockAskingVsync : public WindowClock {
 protected:
  void SetUp() override {
    vsync = true;
    WindowClock::SetUp();
  }
};

TEST_F(WindowClockAskingVsync, AQuickFrameStillWaitsOutTheTargetRate) {
  eng.set_target_frame_rate(50);
  backend->next_frame_dt(eng);
  clock->waits.clear();
  clock->time += 0.005;
  EXPECT_NEAR(backend->next_frame_dt(eng), 0.02f, 1e-6);
  ASSERT_EQ(clock->waits.size(), 1u);
  EXPECT_NEAR(clock->waits[0], 0.015, 1e-9);
}

// The game's own loop on a board nobody touches: it sleeps from one due check of the posts to
// the next, draws nothing, keeps game time with the clock, and a tap is run and drawn at once.
TEST_F(WindowClock, AStillBoardSleepsThroughFiveSecondsAndATapWakesItAtOnce) {
  eng.set_backend(backend.get());
  scenes::register_all(eng, {});
  eng.prefs().set_int("tutorials_completed", 1);
  eng.load_scene(taut::kGameScene);
  auto frame = [&] { eng.step(backend->next_frame_dt(eng)); };
  for (int i = 0; i < 3; ++i) frame();
  eng.input().queue_click("PlayButton");
  for (const double settled = clock->time + 2; clock->time < settled;) frame();
  ASSERT_TRUE(taut::GameManager::Instance()->IsPlaying());

  const long drawn = backend->frames_presented();
  const double clock_from = clock->time, game_from = eng.time();
  int frames = 0;
  for (; clock->time < clock_from + 5; ++frames) frame();
  EXPECT_EQ(backend->frames_presented(), drawn);
  // At the game's 300 frames a second that would be 1500 frames; the posts' checks come twice a
  // second, each with its echo a tenth later, and each wake runs a frame after it.
  EXPECT_LE(frames, 45);
  EXPECT_GE(frames, 10);
  EXPECT_NEAR(eng.time() - game_from, clock->time - clock_from, 0.01) << "game time keeps with the clock";

  const engine::Vec2 cell = *engine::resolve_point(eng, {true, {1.5f, -1.5f}}, taut::board::kBoardSurface);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = static_cast<int>(cell.x);
  e.button.y = static_cast<int>(backend->screen_size().y - cell.y);
  SDL_PushEvent(&e);
  const std::size_t sleeps = clock->event_waits.size();
  frame();
  EXPECT_EQ(clock->event_waits.size(), sleeps) << "no sleep with a press waiting";
  EXPECT_TRUE(eng.input().pointer_pressed());
  EXPECT_EQ(backend->frames_presented(), drawn + 1);
}

}  // namespace
