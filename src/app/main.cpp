// The taut binary: plays the game in a window (or headless where there is no display), runs
// input scripts, writes screenshots and scene dumps, and reads and resets saved progress.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/DataFiles.h"
#include "app/SceneDump.h"
#include "board/BoardSpace.h"
#include "core/SceneNames.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Parse.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "scenes/Setup.h"
#if TAUT_HAVE_WINDOW
#include "platform/backends/sdl_gl/WindowBackend.h"
#endif

namespace {

const char* kUsage = R"(taut - stretch rubber bands over numbered cells

usage:
  taut [options]                    play (a window; headless when there is no display)
  taut prefs list                   show saved progress and settings
  taut prefs get KEY                print one saved value (nothing and exit 1 when absent)
  taut prefs set KEY VALUE          store an integer value
  taut prefs reset                  forget everything saved

options:
  --headless            no window; frames advance at a fixed 1/60 s
  --data-dir DIR        preferences, log and outside-service records (default
                        $XDG_DATA_HOME/taut or ~/.local/share/taut)
  --seconds S           stop after S seconds of game time
  --frames N            stop after N frames
  --seed N              seed of the game's random generator (default 1)
  --input FILE          play an input script (see below)
  --screenshot FILE     write a PNG of the window after --seconds (default 3)
  --dump-scene FILE     write the live scene as JSON when the run ends
  --autoplay N          play N levels from the saved progress through the pointer
  --accept-boss         with --autoplay: accept boss offers and play them
  --fail-social-init    make the social-network start-up fail (to test that path)
  --assets DIR          level data directory (default: the one built in)
  --help, --version

input scripts: one event per line, "<seconds> <command>", # starts a comment:
  0.5 click PlayButton            click a button by its object's name
  1.0 press 270 480               pointer down at pixels from the top-left
  1.1 move board 2 -1             pointer to a board point (x, z) through the camera
  1.2 release                     pointer up
  2.0 drag board 0 0 3 -3 0.4     press, move over 0.4 s, release
  3.0 key A                       a key press
  4.0 quit
)";

std::string default_data_dir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/taut";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/taut";
  return ".taut";
}

bool make_dirs(const std::string& path) {
  std::string cur;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
    }
    if (i < path.size()) cur += path[i];
  }
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Args {
  bool headless = false;
  std::string data_dir;
  std::optional<double> seconds;
  std::optional<long> frames;
  uint64_t seed = 1;
  std::string input, screenshot, dump_scene, assets;
  int autoplay = 0;
  bool accept_boss = false;
  bool fail_social = false;
  std::vector<std::string> positional;
};

bool parse_number(const std::string& s, double& out) { return engine::parse_double(s, out); }

int usage_error(const std::string& msg) {
  std::fprintf(stderr, "taut: %s\n(try taut --help)\n", msg.c_str());
  return 2;
}

// Writers take the data directory's lock: a running game would overwrite the change with its
// next save, and two writers at once would each undo the other.
std::optional<engine::FileLock> lock_data_dir(const std::string& dir, double wait_seconds) {
  std::string error;
  auto lock = engine::FileLock::acquire(dir + "/taut.lock", wait_seconds, &error);
  if (!lock)
    std::fprintf(stderr, "taut: another taut is using the data directory %s (%s); close it first\n",
                 engine::printable(dir).c_str(), error.c_str());
  return lock;
}

int run_prefs(const Args& a) {
  if (!make_dirs(a.data_dir)) return usage_error("cannot create the data directory " + a.data_dir);
  const std::string path = a.data_dir + "/prefs.txt";
  const auto& p = a.positional;
  std::string cmd = p.size() > 1 ? p[1] : "";
  // Only the game sets a damaged file aside; the tool shows what still reads and says what is wrong.
  auto report_damage = [&](const engine::PreferenceStore& prefs) {
    if (prefs.damage().empty()) return 0;
    std::fprintf(stderr, "taut: %s is damaged: %s\n", engine::printable(path).c_str(),
                 engine::printable(prefs.damage()).c_str());
    return 1;
  };
  if ((cmd == "list" && p.size() == 2) || (cmd == "get" && p.size() == 3)) {
    engine::PreferenceStore prefs(path, engine::PreferenceStore::Access::Inspect);
    if (cmd == "list")
      for (auto& [k, v] : prefs.values()) std::printf("%s %d\n", k.c_str(), v);
    else if (prefs.has_key(p[2]))
      std::printf("%d\n", prefs.get_int(p[2]));
    int damaged = report_damage(prefs);
    return cmd == "get" && !prefs.has_key(p[2]) ? 1 : damaged;
  }
  if ((cmd == "set" && p.size() == 4) || (cmd == "reset" && p.size() == 2)) {
    double v = 0;
    if (cmd == "set") {
      if (!parse_number(p[3], v) || v != static_cast<double>(static_cast<int>(v)))
        return usage_error("prefs set needs a whole number, got \"" + engine::printable(p[3]) + "\"");
      if (std::string why = engine::PreferenceStore::key_problem(p[2]); !why.empty()) return usage_error(why);
    }
    auto lock = lock_data_dir(a.data_dir, 2.0);
    if (!lock) return 1;
    if (report_damage(engine::PreferenceStore(path, engine::PreferenceStore::Access::Inspect))) {
      std::fprintf(stderr, "taut: left it as it is; the game sets it aside and keeps the good lines when it starts\n");
      return 1;
    }
    engine::PreferenceStore prefs(path);
    bool saved = cmd == "set" ? prefs.set_int(p[2], static_cast<int>(v)) : prefs.delete_all();
    if (!saved) std::fprintf(stderr, "taut: %s\n", engine::printable(prefs.save_problem()).c_str());
    return saved ? 0 : 1;
  }
  return usage_error("prefs: expected list, get KEY, set KEY VALUE or reset");
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    double num = 0;
    if (s == "--help" || s == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (s == "--version") {
      std::printf("taut %s\n", TAUT_VERSION);
      return 0;
    } else if (s == "--headless") {
      a.headless = true;
    } else if (s == "--accept-boss") {
      a.accept_boss = true;
    } else if (s == "--fail-social-init") {
      a.fail_social = true;
    } else if (s == "--data-dir" || s == "--input" || s == "--screenshot" || s == "--dump-scene" || s == "--assets") {
      auto v = value();
      if (!v) return usage_error(s + " needs a value");
      if (s == "--data-dir") a.data_dir = *v;
      else if (s == "--input") a.input = *v;
      else if (s == "--screenshot") a.screenshot = *v;
      else if (s == "--dump-scene") a.dump_scene = *v;
      else a.assets = *v;
    } else if (s == "--seconds" || s == "--frames" || s == "--seed" || s == "--autoplay") {
      auto v = value();
      if (!v || !parse_number(*v, num) || num < 0) return usage_error(s + " needs a non-negative number");
      if (s == "--seconds") a.seconds = num;
      else if (s == "--frames") a.frames = static_cast<long>(num);
      else if (s == "--seed") a.seed = static_cast<uint64_t>(num);
      else a.autoplay = static_cast<int>(num);
    } else if (!s.empty() && s[0] == '-') {
      return usage_error("unknown option " + s);
    } else {
      a.positional.push_back(s);
    }
  }
  if (a.data_dir.empty()) a.data_dir = default_data_dir();
  if (!a.positional.empty()) {
    if (a.positional[0] == "prefs") return run_prefs(a);
    return usage_error("unknown command " + a.positional[0]);
  }
  if (!make_dirs(a.data_dir)) return usage_error("cannot create the data directory " + a.data_dir);
  auto data_lock = lock_data_dir(a.data_dir, 2.0);
  if (!data_lock) return 1;

  const app::DataFiles files(a.data_dir);
  app::rotate_if_large(files.log);
  app::rotate_if_large(files.record);
  engine::LogConfig::set_file(files.log);
  std::optional<engine::InputScript> script;
  if (!a.input.empty()) {
    std::string error;
    script = engine::InputScript::load(a.input, &error);
    if (!script) {
      std::fprintf(stderr, "taut: %s\n", error.c_str());
      return 2;
    }
    script->set_board_height(taut::board::kBoardSurface);
  }

  engine::Engine engine({a.data_dir, a.seed});
  engine.services().set_record_file(files.record);
  engine.services().set_clock(app::wall_clock);
  engine.services().set_social_init_fails(a.fail_social);
  scenes::Options options;
  if (!a.assets.empty()) options.asset_dir = a.assets;
  scenes::Registration reg = scenes::register_all(engine, options);
  engine::log_info("[app] " + std::to_string(reg.max_level) + " levels and " + std::to_string(reg.boss_level) +
                   " boss levels");

  std::unique_ptr<engine::Backend> backend;
  bool windowed = false;
#if TAUT_HAVE_WINDOW
  engine::WindowBackend* window = nullptr;
  if (!a.headless || !a.screenshot.empty()) {
    std::string error;
    auto w = engine::WindowBackend::create({}, &error);
    if (w) {
      window = w.get();
      backend = std::move(w);
      windowed = true;
      engine.audio().set_device(window->audio_device());
      engine.haptics().set_device(window->haptic_device());
    } else if (!a.screenshot.empty()) {
      std::fprintf(stderr, "taut: --screenshot needs a window: %s\n", error.c_str());
      return 1;
    } else {
      engine::log_info("[app] no window (" + error + "); running headless");
    }
  }
#else
  if (!a.screenshot.empty()) {
    std::fprintf(stderr, "taut: this build has no window backend, so no screenshots\n");
    return 1;
  }
#endif
  if (!backend) backend = std::make_unique<engine::HeadlessBackend>();
  engine.set_backend(backend.get());

  std::unique_ptr<app::Autoplay> autoplay;
  if (a.autoplay > 0) autoplay = std::make_unique<app::Autoplay>(engine, a.autoplay, a.accept_boss);

  engine.load_scene(taut::kStartScene);

  // A fixed step keeps headless runs, scripts and screenshots exactly repeatable.
  [[maybe_unused]] const bool fixed_step = !windowed || !a.screenshot.empty() || script || autoplay;
  const float fixed_dt = 1.0f / 60;
  double stop_at = a.seconds ? *a.seconds : -1;
  if (!a.screenshot.empty() && !a.seconds) stop_at = 3;
  if (stop_at < 0 && !windowed && !a.frames && !autoplay) stop_at = script ? script->end_time() + 1.0 : 5.0;
  long frames = 0;
  int exit_code = 0;
  while (!engine.quit_requested()) {
    if (a.frames && frames >= *a.frames) break;
    if (stop_at >= 0 && engine.time() >= stop_at - 1e-9) break;
    if (script) script->feed(engine);
    if (autoplay) {
      autoplay->before_frame();
      if (autoplay->done()) {
        exit_code = autoplay->failed() ? 1 : 0;
        break;
      }
    }
    float dt = fixed_dt;
#if TAUT_HAVE_WINDOW
    if (window && !fixed_step) dt = window->next_frame_dt();
#endif
    engine.step(dt);
    ++frames;
  }
#if TAUT_HAVE_WINDOW
  if (window && !a.screenshot.empty()) {
    std::string error;
    if (!window->save_screenshot(a.screenshot, &error)) {
      std::fprintf(stderr, "taut: screenshot failed: %s\n", error.c_str());
      exit_code = 1;
    } else {
      engine::log_info("[app] screenshot written to " + a.screenshot);
    }
  }
#endif
  {
    int audible = 0;
    for (auto& p : engine.audio().plays()) audible += p.audible;
    engine::log_info("[app] run ended after " + std::to_string(frames) + " frames: " +
                     std::to_string(engine.audio().plays().size()) + " sounds played (" + std::to_string(audible) +
                     " audible, sound " + (engine.audio().paused() ? "off" : "on") + "), " +
                     std::to_string(engine.haptics().pulses().size()) + " haptic pulses");
  }
  // A player at a window sees the warning on screen; a headless run has only its status to say it.
  if (!windowed && engine.prefs().failed_saves() > 0) {
    std::fprintf(stderr, "taut: %d saves failed: %s\n", engine.prefs().failed_saves(),
                 engine::printable(engine.prefs().save_problem()).c_str());
    exit_code = 1;
  }
  if (!a.dump_scene.empty() && engine.scene()) {
    std::ofstream out(a.dump_scene);
    out << app::dump_scene_json(*engine.scene());
    if (!out) {
      std::fprintf(stderr, "taut: cannot write %s\n", a.dump_scene.c_str());
      exit_code = 1;
    }
  }
  return exit_code;
}
