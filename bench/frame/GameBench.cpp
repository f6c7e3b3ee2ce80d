// The same two measures on the real game: start-up of the Game scene to its first presented frame,
// and a frame of a 9x12 level with twenty bands placed by the band code and a pin wave that is
// started again over the whole board whenever the last one has finished.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bands/ItemManager.h"
#include "bands/RubberBand.h"
#include "board/Grid.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/backends/sdl_gl/WindowBackend.h"
#include "presentation/VisualManager.h"
#include "scenes/Setup.h"

namespace {

// The first regular 9x12 level that comes without a boss offer.
constexpr int kLevel = 46;

struct Game {
  std::unique_ptr<engine::WindowBackend> backend;
  std::unique_ptr<engine::Engine> engine;
  bool ok = false;

  Game() {
    std::string error;
    backend = engine::WindowBackend::create({}, &error);
    if (!backend) return;
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine->set_backend(backend.get());
    engine->prefs().set_int("SceneSaved", kLevel);
    engine->prefs().set_int("tutorials_completed", 1);
    scenes::register_all(*engine);
    engine->load_scene(scenes::kGameScene);
    ok = true;
  }
  void step() { engine->step(1.0f / 60); }
};

// Twenty bands over the board: column groups 2, 2, 2, 3 by row groups 2, 2, 2, 3, 3.
void place_twenty_bands(Game& g) {
  const int cols[] = {0, 2, 4, 6, 9}, rows[] = {0, 2, 4, 6, 9, 12};
  for (int ci = 0; ci < 4; ++ci)
    for (int ri = 0; ri < 5; ++ri) {
      taut::RubberBand* band = taut::ItemManager::Instance()->CreateRubberBand();
      band->Init({static_cast<float>(cols[ci]), 0, -static_cast<float>(rows[ri])});
      engine::Vec3 far{static_cast<float>(cols[ci + 1]) - 0.1f, 0, -static_cast<float>(rows[ri + 1]) + 0.1f};
      band->Move(far, {1, 0, -1}, 0);
      g.step();
      band->SetThisRubberBand();
    }
  for (int i = 0; i < 30; ++i) g.step();
}

void BM_GameStartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Game g;
    if (!g.ok) {
      state.SkipWithError("no window backend");
      return;
    }
    g.step();
    benchmark::DoNotOptimize(g.backend->frames_presented());
  }
}
BENCHMARK(BM_GameStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameLevelFrameWithTwentyBandsAndWave(benchmark::State& state) {
  Game g;
  if (!g.ok) {
    state.SkipWithError("no window backend");
    return;
  }
  for (int i = 0; i < 3; ++i) g.step();
  taut::GameManager::Instance()->Play();
  g.step();
  place_twenty_bands(g);
  std::vector<engine::Ref<taut::Grid>> cells;
  for (auto* grid : g.engine->scene()->find_objects_of_type<taut::Grid>()) cells.emplace_back(grid);
  auto* visuals = taut::VisualManager::Instance();
  int frame = 0;
  for (auto _ : state) {
    // A wave over every pin lasts about 1.2 s; a new one starts each 80 frames.
    if (frame++ % 80 == 0) visuals->GridCapsulesWaveAnimation(cells, {0, 0.25f, 0}, [] {});
    g.step();
  }
  state.counters["bands"] = static_cast<double>(g.engine->scene()->find_objects_of_type<taut::RubberBand>().size());
  state.counters["tweens"] = static_cast<double>(g.engine->tweens().size());
  state.counters["draw_calls"] = static_cast<double>(g.backend->draw_calls_last_frame());
  if (const char* shot = std::getenv("BENCH_GAME_SCREENSHOT")) g.backend->save_screenshot(shot, nullptr);
}
BENCHMARK(BM_GameLevelFrameWithTwentyBandsAndWave)->Unit(benchmark::kMillisecond);

}  // namespace
