// The real game on a 9x12 level with twenty bands placed by the band code and a pin wave that is
// started again over the whole board whenever the last one has finished: the engine's step alone
// (headless) and the whole windowed frame, each frame timed on its own so the slow ones show; the
// peak memory of a windowed run of 800 such frames; and the time from exec to the first presented
// frame. The last two run in a fresh child process (this binary, started again) so that nothing
// this process has already loaded or allocated counts.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameChild.h"
#include "bands/ItemManager.h"
#include "bands/RubberBand.h"
#include "board/Grid.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl_gl/WindowBackend.h"
#include "presentation/VisualManager.h"
#include "scenes/Setup.h"
#include "tutorial/TutorialSaveKeys.h"

namespace {

// The first regular 9x12 level that comes without a boss offer.
constexpr int kLevel = 46;
constexpr int kMemoryRunFrames = 800;

struct Game {
  std::unique_ptr<engine::Backend> backend;
  engine::WindowBackend* window = nullptr;  // the same object when the game has a window
  std::unique_ptr<engine::Engine> engine;

  // As the game starts: the content was prepared while the front end opened.
  Game(std::unique_ptr<engine::Backend> b, scenes::Preparation content) : backend(std::move(b)) {
    window = dynamic_cast<engine::WindowBackend*>(backend.get());
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine->set_backend(backend.get());
    engine->prefs().set_int(taut::keys::kSceneSaved, kLevel);
    engine->prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    scenes::register_all(*engine, {}, std::move(content));
    engine->load_scene(taut::kGameScene);
  }
  explicit Game(std::unique_ptr<engine::Backend> b) : Game(std::move(b), scenes::prepare()) {}
  void step() { engine->step(1.0f / 60); }
};

std::unique_ptr<engine::Backend> window_backend() {
  std::string error;
  auto w = engine::WindowBackend::create({}, &error);
  if (!w) std::fprintf(stderr, "no window backend: %s\n", error.c_str());
  return w;
}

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

// The level under way with its twenty bands; step_with_wave() then advances one frame, starting
// a new wave over every pin each 80 frames (a wave lasts about 1.2 s).
struct BusyBoard {
  Game& g;
  std::vector<engine::Ref<taut::Grid>> cells;
  int frame = 0;

  explicit BusyBoard(Game& game) : g(game) {
    for (int i = 0; i < 3; ++i) g.step();
    taut::GameManager::Instance()->Play();
    g.step();
    place_twenty_bands(g);
    for (auto* grid : g.engine->scene()->find_objects_of_type<taut::Grid>()) cells.emplace_back(grid);
  }
  void step_with_wave() {
    if (frame++ % 80 == 0) taut::VisualManager::Instance()->GridCapsulesWaveAnimation(cells, {0, 0.25f, 0}, [] {});
    g.step();
  }
};

// The whole process's CPU time, the GL driver's threads included: what a frame costs the machine
// whatever else runs on it, where its wall time also counts the waits for a busy machine's cores.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// Each iteration is one frame; its own time is kept so the report has the slow frames too.
template <typename Frame>
void time_frames(benchmark::State& state, Frame frame) {
  std::vector<double> ms;
  const double cpu_before = process_cpu_ms();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    frame();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = percentile(ms, 1.0);
  state.counters["cpu_ms"] = (process_cpu_ms() - cpu_before) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
}

void time_frames(benchmark::State& state, BusyBoard& board) {
  time_frames(state, [&] { board.step_with_wave(); });
}

void BM_GameStepHeadless(benchmark::State& state) {
  Game g(std::make_unique<engine::HeadlessBackend>());
  BusyBoard board(g);
  time_frames(state, board);
  state.counters["tweens"] = static_cast<double>(g.engine->tweens().size());
}
// 3000 frames: 50 s of game time, a hundred of the posts' periodic checks.
BENCHMARK(BM_GameStepHeadless)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GameFrameWindowed(benchmark::State& state) {
  auto backend = window_backend();
  if (!backend) {
    state.SkipWithError("no window backend");
    return;
  }
  Game g(std::move(backend));
  BusyBoard board(g);
  time_frames(state, board);
  state.counters["goal_median_ms"] = 2.5;
  state.counters["goal_p99_ms"] = 4;
  state.counters["draw_calls"] = static_cast<double>(g.window->draw_calls_last_frame());
  if (const char* shot = std::getenv("BENCH_GAME_SCREENSHOT")) g.window->save_screenshot(shot, nullptr);
}
BENCHMARK(BM_GameFrameWindowed)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// The title menu drawn again every frame, as it is while anything on it moves.
void BM_MenuFrameWindowed(benchmark::State& state) {
  auto backend = window_backend();
  if (!backend) {
    state.SkipWithError("no window backend");
    return;
  }
  Game g(std::move(backend));
  for (int i = 0; i < 10; ++i) g.step();
  time_frames(state, [&] {
    g.engine->redraw();
    g.step();
  });
  state.counters["draw_calls"] = static_cast<double>(g.window->draw_calls_last_frame());
}
BENCHMARK(BM_MenuFrameWindowed)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

long monotonic_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000000000L + t.tv_nsec;
}

// Starts this binary again in a child mode; its standard output is the returned pipe's read end.
pid_t spawn_child(const char* mode, int* out_fd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string arg = std::string(kChildFlag) + mode;
  char* argv[] = {const_cast<char*>("bench_frame"), arg.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  *out_fd = fds[0];
  return pid;
}

std::string read_all(int fd) {
  std::string s;
  char buf[256];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return s;
}

// Goals: the first frame within 100 ms of exec, and no frame of the first second slower than
// one of a 60 Hz display.
constexpr double kFirstFrameGoalMs = 100, kFrameGoalMs = 1000.0 / 60;

void BM_GameExecToFirstFrame(benchmark::State& state) {
  std::vector<double> ms, worst_ms, frames;
  for (auto _ : state) {
    int fd = -1;
    long start = monotonic_ns();
    pid_t pid = spawn_child(("first-second@" + std::to_string(start)).c_str(), &fd);
    if (pid < 0) {
      state.SkipWithError("could not start the child");
      return;
    }
    std::string out = read_all(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    long presented = 0, slowest = 0, count = 0;
    std::sscanf(out.c_str(), "%ld %ld %ld", &presented, &slowest, &count);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || presented <= 0) {
      state.SkipWithError("the child did not present a frame");
      return;
    }
    double elapsed = static_cast<double>(presented - start) / 1e9;
    state.SetIterationTime(elapsed);
    ms.push_back(elapsed * 1000);
    worst_ms.push_back(static_cast<double>(slowest) / 1e6);
    frames.push_back(static_cast<double>(count));
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["goal_ms"] = kFirstFrameGoalMs;
  // The slowest frame of the first second after exec, the first one left out (median of runs).
  state.counters["first_second_worst_ms"] = percentile(worst_ms, 0.5);
  state.counters["first_second_goal_ms"] = kFrameGoalMs;
  state.counters["first_second_frames"] = percentile(frames, 0.5);
}
BENCHMARK(BM_GameExecToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GamePeakMemory800Frames(benchmark::State& state) {
  for (auto _ : state) {
    int fd = -1;
    pid_t pid = spawn_child("memory-run", &fd);
    if (pid < 0) {
      state.SkipWithError("could not start the child");
      return;
    }
    long peak_kib = 0, anon_kib = 0, file_kib = 0, llvm_kib = 0;
    std::sscanf(read_all(fd).c_str(), "%ld %ld %ld %ld", &peak_kib, &anon_kib, &file_kib, &llvm_kib);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak_kib <= 0) {
      state.SkipWithError("the windowed run failed");
      return;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024.0;
    // Where the memory is at the end of the run: the process's own, pages of mapped files (code of
    // the game, SDL and the GL driver), and of those the driver's shader compiler library alone.
    state.counters["end_anon_MiB"] = static_cast<double>(anon_kib) / 1024.0;
    state.counters["end_file_MiB"] = static_cast<double>(file_kib) / 1024.0;
    state.counters["end_llvm_MiB"] = static_cast<double>(llvm_kib) / 1024.0;
  }
}
BENCHMARK(BM_GamePeakMemory800Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Nobody touches the game: the window loop runs as the taut binary runs it, on a level's fresh
// board (the player thinking) or on the title menu, for a while to settle and then for the
// measured seconds. CPU time is the whole process's, every thread of the GL driver and the audio
// device included: the kernel's count of it, as /proc shows it, read at full resolution.
constexpr double kIdleSettleSeconds = 2, kIdleSeconds = 10;

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int run_idle_child(bool board) {
  scenes::Preparation content = scenes::prepare();
  auto backend = window_backend();
  if (!backend) return 1;
  Game g(std::move(backend), std::move(content));
  engine::Engine& e = *g.engine;
  // A screen with nothing due sleeps until input comes; the end of each stretch is such input.
  auto run_for = [&](double seconds) {
    const double end = wall_seconds() + seconds;
    std::thread alarm([&] {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      g.window->wake();
    });
    long frames = 0;
    for (; wall_seconds() < end; ++frames) e.step(g.backend->next_frame_dt(e));
    alarm.join();
    return frames;
  };
  run_for(0.5);
  if (board) {
    taut::GameManager::Instance()->Play();
    if (!taut::GameManager::Instance()->IsPlaying()) return 1;
  }
  run_for(kIdleSettleSeconds);
  const long drawn_before = g.window->frames_presented();
  const double cpu_before = process_cpu_seconds();
  const long frames = run_for(kIdleSeconds);
  const double cpu = process_cpu_seconds() - cpu_before;
  std::printf("%.3f %ld %ld\n", cpu * 1000, g.window->frames_presented() - drawn_before, frames);
  return 0;
}

// The measured idle seconds of a fresh child: CPU per second, frames drawn and run per second.
void idle_cpu(benchmark::State& state, const char* mode) {
  for (auto _ : state) {
    int fd = -1;
    pid_t pid = spawn_child(mode, &fd);
    if (pid < 0) {
      state.SkipWithError("could not start the child");
      return;
    }
    double cpu_ms = -1;
    long drawn = 0, frames = 0;
    std::sscanf(read_all(fd).c_str(), "%lf %ld %ld", &cpu_ms, &drawn, &frames);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || cpu_ms < 0) {
      state.SkipWithError("the idle run failed");
      return;
    }
    state.counters["cpu_ms_per_s"] = cpu_ms / kIdleSeconds;
    state.counters["goal_ms_per_s"] = 5;
    state.counters["drawn_per_s"] = static_cast<double>(drawn) / kIdleSeconds;
    state.counters["run_per_s"] = static_cast<double>(frames) / kIdleSeconds;
  }
}
void BM_GameIdleBoardCpu(benchmark::State& state) { idle_cpu(state, "idle-board"); }
void BM_GameIdleMenuCpu(benchmark::State& state) { idle_cpu(state, "idle-menu"); }
BENCHMARK(BM_GameIdleBoardCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameIdleMenuCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int run_game_child(const char* mode) {
  if (std::strcmp(mode, "idle-board") == 0) return run_idle_child(true);
  if (std::strcmp(mode, "idle-menu") == 0) return run_idle_child(false);
  if (std::strncmp(mode, "first-second@", 13) == 0) {
    const long exec_ns = std::atol(mode + 13);
    scenes::Preparation content = scenes::prepare();
    auto backend = window_backend();
    if (!backend) return 1;
    Game g(std::move(backend), std::move(content));
    g.step();
    if (g.window->frames_presented() != 1) return 1;
    const long first = monotonic_ns();
    // The rest of the first second as a player sees it: the title menu, Play pressed a few frames
    // in, and the board it brings, run by the window loop as the game runs it. Every frame is
    // drawn, so that whatever start-up left for later comes due within the second; a frame's time
    // is from one frame's end to the next's, what the window takes between them included.
    // A machine too busy to run that many frames in the second runs on until Play's board is drawn.
    long slowest = 0, frames = 0, last = first;
    while (monotonic_ns() - exec_ns < 1000000000L || frames < 10) {
      if (frames == 5) taut::GameManager::Instance()->Play();
      g.engine->redraw();
      g.engine->step(g.backend->next_frame_dt(*g.engine));
      const long now = monotonic_ns();
      slowest = std::max(slowest, now - last);
      last = now;
      ++frames;
    }
    if (!taut::GameManager::Instance()->IsPlaying()) return 1;
    std::printf("%ld %ld %ld\n", first, slowest, frames);
    return 0;
  }
  if (std::strcmp(mode, "memory-run") == 0) {
    scenes::Preparation content = scenes::prepare();
    auto backend = window_backend();
    if (!backend) return 1;
    Game g(std::move(backend), std::move(content));
    BusyBoard board(g);
    while (g.window->frames_presented() < kMemoryRunFrames) board.step_with_wave();
    // The peak of this process's own memory. Not the parent's rusage: a child started by
    // posix_spawn shares the parent's memory until exec, and exec hands that memory's peak on to
    // the child's ru_maxrss, so a parent that has had a window open would be counted too.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 1;
    char line[512];
    long peak_kib = -1, anon_kib = 0, file_kib = 0, llvm_kib = 0;
    while (std::fgets(line, sizeof line, status)) {
      std::sscanf(line, "VmHWM: %ld kB", &peak_kib);
      std::sscanf(line, "RssAnon: %ld kB", &anon_kib);
      std::sscanf(line, "RssFile: %ld kB", &file_kib);
    }
    std::fclose(status);
    if (peak_kib <= 0) return 1;
    if (std::FILE* maps = std::fopen("/proc/self/smaps", "r")) {
      bool in_llvm = false;
      long kib = 0;
      while (std::fgets(line, sizeof line, maps)) {
        // A mapping's first line is its address range; the lines after it are its sizes.
        const char* dash = std::strchr(line, '-');
        const char* space = std::strchr(line, ' ');
        if (dash && space && dash < space && std::isxdigit(static_cast<unsigned char>(line[0])))
          in_llvm = std::strstr(line, "libLLVM") != nullptr;
        else if (in_llvm && std::sscanf(line, "Rss: %ld kB", &kib) == 1) llvm_kib += kib;
      }
      std::fclose(maps);
    }
    std::printf("%ld %ld %ld %ld\n", peak_kib, anon_kib, file_kib, llvm_kib);
    return 0;
  }
  std::fprintf(stderr, "unknown child mode %s\n", mode);
  return 2;
}
