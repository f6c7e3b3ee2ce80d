// Levels past the pack as the window build makes them (on a worker) and as the browser build does
// (over frames on the main thread, here natively): from the win to the next board on the screen,
// and the frames that run while a level is being made (the frame that loads the next level's
// scene and the one that starts it are not among them: they build and start the scene whole, made
// level or not, and are counted apart).
// Frames run at 60 a second as a screen would show them, in a window rendered offscreen; the "win"
// is the Next control taken at once (after no play: the next board cannot have been made ahead)
// or after a second of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/backends/sdl_gl/WindowBackend.h"
#include "scenes/BoardMaker.h"
#include "scenes/Setup.h"
#include "tutorial/TutorialSaveKeys.h"

namespace {

constexpr int kFirstLevel = 61, kLevels = 40, kWarmUpFrames = 60;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kGoalFrameMs = 1000.0 / 60;

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

struct Run {
  std::unique_ptr<engine::WindowBackend> window;
  std::unique_ptr<engine::Engine> engine;
  // The frames that began while a level was being made, and those that loaded a scene (the next
  // level's, built whole) or started it (every component's first step), which are counted apart:
  // loading is not making.
  std::vector<double> making_ms, load_ms;
  double next_tick = 0;
  bool after_load = false;
  // Waits long enough to show the "making a new board" ring.
  int rings = 0;
  bool ring_on = false;

  // One frame, paced as a 60 Hz screen paces it; its own time is kept.
  void frame() {
    const bool making = maker() && maker()->making();
    const auto loads = engine->scene_loads();
    const double start = now_seconds();
    engine->step(static_cast<float>(kFrameSeconds));
    const double end = now_seconds();
    const bool load = engine->scene_loads() != loads;
    if (load || after_load) load_ms.push_back((end - start) * 1000);
    else if (making) making_ms.push_back((end - start) * 1000);
    after_load = load;
    if (engine::GameObject* ring = engine->scene() ? engine->scene()->find("MakingBoard", true) : nullptr;
        ring && ring->active_in_hierarchy()) {
      if (!ring_on) ++rings;
      ring_on = true;
      if (const char* shot = std::getenv("BENCH_RING_SCREENSHOT"); shot && rings == 1) window->save_screenshot(shot, nullptr);
    } else {
      ring_on = false;
    }
    next_tick = std::max(next_tick + kFrameSeconds, end);
    std::this_thread::sleep_for(std::chrono::duration<double>(next_tick - now_seconds()));
  }
  scenes::LevelMaker* maker() {
    auto* b = engine->scene() ? engine->scene()->find_object_of_type<scenes::BoardMaker>() : nullptr;
    return b ? b->maker.get() : nullptr;
  }
  taut::SceneManagement* sm() {
    return engine->scene() ? engine->scene()->find_object_of_type<taut::SceneManagement>() : nullptr;
  }
  bool board_shown() {
    taut::SceneManagement* s = sm();
    return s && s->level;
  }
};

void BM_NextMadeBoard(benchmark::State& state) {
  const bool over_frames = state.range(0) == 1;
  const double play_seconds = static_cast<double>(state.range(1)) / 1000;
  std::vector<double> waits, making, loads;
  int rings = 0;
  for (auto _ : state) {
    Run run;
    std::string error;
    run.window = engine::WindowBackend::create({}, &error);
    if (!run.window) {
      state.SkipWithError(("no window backend: " + error).c_str());
      return;
    }
    run.engine = std::make_unique<engine::Engine>(engine::EngineConfig{});
    run.engine->set_backend(run.window.get());
    run.engine->prefs().set_int(taut::keys::kSceneSaved, kFirstLevel);
    run.engine->prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    scenes::Options options;
    options.make_over_frames = over_frames;
    options.work_clock = now_seconds;
    scenes::register_all(*run.engine, options);
    run.engine->load_scene(taut::kGameScene);
    run.next_tick = now_seconds();
    for (int i = 0; i < 600 && !run.board_shown(); ++i) run.frame();
    if (!run.board_shown()) {
      state.SkipWithError("the first board never came");
      return;
    }
    // The window's first frames pay for what start-up left for later; not this benchmark's.
    for (int i = 0; i < kWarmUpFrames; ++i) run.frame();
    run.making_ms.clear();
    run.load_ms.clear();
    for (int level = kFirstLevel; level < kFirstLevel + kLevels; ++level) {
      for (double played = 0; played < play_seconds; played += kFrameSeconds) run.frame();
      const double won = now_seconds();
      run.sm()->LoadNextScene();
      run.frame();
      for (int i = 0; i < 6000 && !run.board_shown(); ++i) run.frame();
      if (!run.board_shown()) {
        state.SkipWithError("a board never came");
        return;
      }
      waits.push_back((now_seconds() - won) * 1000);
    }
    making = run.making_ms;
    loads = run.load_ms;
    rings = run.rings;
    state.SetIterationTime(1);
  }
  state.counters["levels"] = kLevels;
  state.counters["win_to_board_median_ms"] = percentile(waits, 0.5);
  state.counters["win_to_board_worst_ms"] = percentile(waits, 1.0);
  state.counters["making_frames"] = static_cast<double>(making.size());
  state.counters["making_p99_ms"] = percentile(making, 0.99);
  state.counters["making_longest_ms"] = percentile(making, 1.0);
  state.counters["goal_frame_ms"] = kGoalFrameMs;
  state.counters["rings"] = rings;
  state.counters["load_median_ms"] = percentile(loads, 0.5);
  state.counters["load_longest_ms"] = percentile(loads, 1.0);
}

void where_and_play(benchmark::internal::Benchmark* b) {
  b->ArgNames({"over_frames", "play_ms"});
  for (int over_frames : {0, 1})
    for (int play_ms : {0, 1000}) b->Args({over_frames, play_ms});
}

BENCHMARK(BM_NextMadeBoard)->Apply(where_and_play)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
