// How fast the window backend starts and draws, rendered offscreen under Mesa's software
// rasteriser: (a) from nothing to the first presented frame; (b) one frame of a full 9x12 board
// with twenty bands and a wave of pins running, built here from engine parts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "GameChild.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "platform/backends/sdl_gl/WindowBackend.h"

using namespace engine;

namespace {

// Builds a synthetic board scene by hand and times it through the window backend, once as a cold
// start and once as steady frames. Both benchmarks create a backend, hand it to an Engine through
// load_board, and advance time with engine.step. The steady one adds a Wave component, whose
// on_start sets every pin into an endless chain of tweens. main also serves the game benchmarks:
// spawned with the child flag, the same binary runs one child mode instead of the benchmark suite.
constexpr int kCols = 9, kRows = 12, kBands = 20;

// A wave that never settles: every pin bobs up and down, each a little out of step.
void bob(GameObject& pin, float delay) {
  // The callbacks refer to the pin and the tween manager themselves, so both must outlive the
  // wave. Each completed rise starts a fall, and each fall calls bob again with no delay, so the
  // initial offset between pins persists through the 0.6 s cycle.
  TweenManager& tweens = pin.scene().engine().tweens();
  tweens.local_move_y(pin, 0.35f, 0.3f).set_delay(delay).on_complete([&pin, &tweens] {
    tweens.local_move_y(pin, 0.0f, 0.3f).on_complete([&pin] { bob(pin, 0); });
  });
}

void build_board(Scene& s) {
  GameObject& cam = s.create_object("Main Camera");
  cam.tag = "MainCamera";
  // Rows run towards negative z, so this is the middle of the board, (4.5, -6), seen from straight
  // above.
  cam.transform().set_position({kCols * 0.5f, 10, -kRows * 0.5f});
  cam.transform().set_euler({90, 0, 0});
  auto& camera = cam.add_component<Camera>();
  camera.orthographic_size = kRows * 0.5f + 1.5f;
  camera.background = Color::rgb(0x243046);

  auto tile = make_material("Tile", Color::rgb(0x34425C));
  auto post = make_material("Post", Color::rgb(0x7D8AA3));
  auto head = make_material("PostHead", Color::rgb(0xF3F5FA));
  const uint32_t palette[] = {0xF9D83C, 0xFF4F8A, 0x66BEC4, 0x7E57C2, 0xBE9520, 0xBA163E, 0x128C72, 0xFFFFFF};
  std::vector<MaterialRef> bands;
  for (uint32_t hex : palette) bands.push_back(make_material("Band", Color::rgb(hex), true));

  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      GameObject& cell = s.create_object("Cell");
      cell.transform().set_position({c + 0.5f, -0.45f, -(r + 0.5f)});
      GameObject& t = s.create_object("Tile", &cell);
      t.transform().set_local_scale({0.94f, 0.1f, 0.94f});
      t.add_component<MeshRenderer>().material = tile;
      // Nine columns against eight colours shift the palette by one each row: row 1, column 0 has
      // index 9 and takes colour 1.
      auto pin_mat = bands[static_cast<std::size_t>(r * kCols + c) % bands.size()];
      for (int k = 0; k < 4; ++k) {
        GameObject& pin = s.create_object("Pin", &cell);
        // k % 2 picks the x side and k / 2 the z side, so k = 1 sits at (0.2, -0.2). The local
        // height of 0 is the one bob returns to.
        pin.transform().set_local_position({(k % 2) * 0.4f - 0.2f, 0, (k / 2) * 0.4f - 0.2f});
        pin.transform().set_local_scale({0.22f, 0.25f, 0.22f});
        auto& mr = pin.add_component<MeshRenderer>();
        mr.mesh = MeshKind::Capsule;
        mr.material = pin_mat;
      }
      // Every fifth cell, 22 of the 108, carries a number from 2 to 8.
      if ((r * kCols + c) % 5 == 0) {
        GameObject& n = s.create_object("Number", &cell);
        n.transform().set_local_position({0, 0.9f, 0});
        n.transform().set_euler({90, 0, 0});
        auto& text = n.add_component<Text>();
        text.text = std::to_string(2 + (r + c) % 7);
        text.font_size = 0.6f;
        text.color = (r + c) % 2 ? Color::rgb(0x42E08A) : Color::rgb(0xFF5A66);
      }
    }
  // Poles stand on the cell corners, hence the inclusive bounds: 13 x 10 = 130 of them.
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kCols; ++c) {
      GameObject& p = s.create_object("Pole");
      p.transform().set_position({static_cast<float>(c), -0.2f, -static_cast<float>(r)});
      p.transform().set_local_scale({0.12f, 0.2f, 0.12f});
      auto& mr = p.add_component<MeshRenderer>();
      mr.mesh = MeshKind::Cylinder;
      mr.material = post;
      GameObject& h = s.create_object("Head", &p);
      h.transform().set_local_position({0, 1.2f, 0});
      // Relative to the thin pole: 1.6 x 0.12 makes the head 0.192 across.
      h.transform().set_local_scale({1.6f, 0.8f, 1.6f});
      auto& hr = h.add_component<MeshRenderer>();
      hr.mesh = MeshKind::Sphere;
      hr.material = head;
    }
  for (int b = 0; b < kBands; ++b) {
    GameObject& o = s.create_object("RubberBand");
    auto& lr = o.add_component<LineRenderer>();
    lr.material = bands[static_cast<std::size_t>(b) % bands.size()];
    lr.width = 0.14f;
    // All bands lie at the same height, so each gets its own order, 1 to 20.
    lr.sorting_order = b + 1;
    // Four bands to a row, with sizes varied by b. Band 7 spans x 6 to 8 and z -2.4 to -4.4; no
    // band leaves the 9x12 board.
    float x0 = static_cast<float>(b % 4) * 2, z0 = -static_cast<float>(b / 4) * 2.4f;
    float x1 = x0 + 1 + static_cast<float>(b % 3), z1 = z0 - 1 - static_cast<float>(b % 2);
    const float y = 0.25f;
    // Four corners, four edge midpoints and the first point again to close the loop; the count
    // must match the list below.
    lr.set_position_count(9);
    lr.set_positions({{x0, y, z0}, {(x0 + x1) / 2, y, z0}, {x1, y, z0}, {x1, y, (z0 + z1) / 2}, {x1, y, z1},
                      {(x0 + x1) / 2, y, z1}, {x0, y, z1}, {x0, y, (z0 + z1) / 2}, {x0, y, z0}});
  }

  GameObject& canvas = s.create_object("Canvas");
  canvas.add_component<Canvas>();
  canvas.add_component<RectTransform>().size_delta = {1080, 1920};
  GameObject& bar = s.create_object("TopBar", &canvas);
  bar.add_component<RectTransform>().set({0.5f, 1}, {0, -90}, {1000, 150});
  auto& img = bar.add_component<Image>();
  img.color = Color::rgb(0x1B2436, 0.96f);
  img.corner_radius = 40;
  GameObject& label = s.create_object("Level", &bar);
  label.add_component<RectTransform>().stretch();
  auto& lt = label.add_component<Text>();
  lt.text = "Level <b>12</b>  <color=#FFB547>250</color>";
  lt.font_size = 64;
}

// Starts the wave on the first frame, once the scene's objects exist.
class Wave : public Component {
 public:
  void on_start() override {
    float d = 0;
    // Pins are found by the name build_board gives them, so renaming them there would leave the
    // wave empty. Delays grow by 2 ms per pin, up to 0.862 s for the last of the 432.
    scene().for_each_object(false, [&](GameObject& o) {
      if (o.name == "Pin") {
        bob(o, d);
        d += 0.002f;
      }
      return true;
    });
  }
};

// The window, or none with the benchmark marked as skipped.
std::unique_ptr<WindowBackend> make_backend(benchmark::State& state) {
  std::string error;
  auto b = WindowBackend::create({}, &error);
  if (!b) {
    std::fprintf(stderr, "no window backend: %s\n", error.c_str());
    // Skipping does not leave the caller's function, so callers must test for null and return.
    state.SkipWithError("no window backend");
  }
  return b;
}

// Loads the board scene that `build` makes, drawn through `backend`.
void load_board(Engine& engine, WindowBackend& backend, std::function<void(Scene&)> build) {
  // The engine gets a plain pointer while the caller keeps ownership. Callers declare the backend
  // before the engine, so the engine is destroyed first.
  engine.set_backend(&backend);
  engine.register_scene("Board", std::move(build));
  engine.load_scene("Board");
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // Backend and engine live inside the loop body, so no iteration inherits either from the one
    // before.
    auto backend = make_backend(state);
    if (!backend) return;
    Engine engine;
    load_board(engine, *backend, build_board);
    engine.step(1.0f / 60);
    benchmark::DoNotOptimize(backend->frames_presented());
    state.counters["draw_calls"] = static_cast<double>(backend->draw_calls_last_frame());
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullBoardFrame(benchmark::State& state) {
  auto backend = make_backend(state);
  if (!backend) return;
  Engine engine;
  load_board(engine, *backend, [](Scene& s) {
    build_board(s);
    s.create_object("Wave").add_component<Wave>();
  });
  // The first step also starts Wave, so these untimed steps keep that setup out of the
  // measurement.
  for (int i = 0; i < 10; ++i) engine.step(1.0f / 60);  // the wave is under way
  for (auto _ : state) engine.step(1.0f / 60);
  // To look at what was measured: BENCH_FRAME_SCREENSHOT=board.png
  if (const char* shot = std::getenv("BENCH_FRAME_SCREENSHOT")) backend->save_screenshot(shot, nullptr);
  state.counters["draw_calls"] = static_cast<double>(backend->draw_calls_last_frame());
  state.counters["objects"] = static_cast<double>(engine.scene()->object_count());
  // A pin has one tween at a time, since the next is created only when the last completes.
  state.counters["tweens"] = static_cast<double>(engine.tweens().size());
}
BENCHMARK(BM_FullBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a value already in the environment, so a caller can choose another driver.
  // This comes before any backend is created, and spawned children inherit it.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string child = kChildFlag;
  // A prefix test, made before the benchmark library parses the arguments; what follows the flag
  // is the mode, so "--game-child=idle-menu" passes on "idle-menu".
  if (argc == 2 && std::string(argv[1]).compare(0, child.size(), child) == 0)
    return run_game_child(argv[1] + child.size());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
