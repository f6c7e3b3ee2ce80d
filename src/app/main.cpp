// The taut binary: plays the game in a window (or headless where there is no display), runs
// input scripts, writes screenshots and scene dumps, and reads and resets saved progress.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AssetDirs.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/DataFiles.h"
#include "app/MakeBackend.h"
#include "app/SceneDump.h"
#include "app/SetUpGame.h"
#include "board/BoardSpace.h"
#include "core/SceneNames.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/InputScript.h"
#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "scenes/Setup.h"

namespace {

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

int usage_error(const std::string& msg) {
  std::fprintf(stderr, "taut: %s (try taut --help)\n", msg.c_str());
  return 2;
}

// Why nothing can be written in the data directory (a read-only disk, no permission), or empty.
std::string unwritable(const std::string& dir) {
  if (::access(dir.c_str(), W_OK) == 0) return {};
  return "the data directory " + engine::printable(dir) + " is read-only (" + std::strerror(errno) + ")";
}

// Writers take the data directory's lock: a running game would overwrite the change with its
// next save, and two writers at once would each undo the other.
std::optional<engine::FileLock> lock_data_dir(const std::string& dir, double wait_seconds) {
  if (std::string why = unwritable(dir); !why.empty()) {
    std::fprintf(stderr, "taut: %s\n", why.c_str());
    return std::nullopt;
  }
  std::string error;
  auto lock = engine::FileLock::acquire(dir + "/taut.lock", wait_seconds, &error);
  if (!lock)
    std::fprintf(stderr, "taut: another taut is using the data directory %s (%s); close it first\n",
                 engine::printable(dir).c_str(), error.c_str());
  return lock;
}

int run_prefs(const app::CommandLine& line) {
  using Verb = app::PrefsCommand::Verb;
  if (!make_dirs(line.data_dir)) return usage_error("cannot create the data directory " + line.data_dir);
  const std::string path = engine::PreferenceStore::file_in(line.data_dir);
  const app::PrefsCommand& cmd = line.prefs;
  // Only the game sets a damaged file aside; the tool shows what still reads and says what is wrong.
  auto report_damage = [&](const engine::PreferenceStore& prefs) {
    if (prefs.damage().empty()) return 0;
    std::fprintf(stderr, "taut: %s is damaged: %s\n", engine::printable(path).c_str(),
                 engine::printable(prefs.damage()).c_str());
    return 1;
  };
  if (cmd.verb == Verb::List || cmd.verb == Verb::Get) {
    engine::PreferenceStore prefs(path, engine::PreferenceStore::Access::Inspect);
    if (cmd.verb == Verb::List)
      for (auto& [k, v] : prefs.values()) std::printf("%s %d\n", k.c_str(), v);
    else if (prefs.has_key(cmd.key))
      std::printf("%d\n", prefs.get_int(cmd.key));
    int damaged = report_damage(prefs);
    return cmd.verb == Verb::Get && !prefs.has_key(cmd.key) ? 1 : damaged;
  }
  if (cmd.verb == Verb::Set) {
    if (std::string why = engine::PreferenceStore::key_problem(cmd.key); !why.empty()) return usage_error(why);
  }
  auto lock = lock_data_dir(line.data_dir, 2.0);
  if (!lock) return 1;
  if (report_damage(engine::PreferenceStore(path, engine::PreferenceStore::Access::Inspect))) {
    std::fprintf(stderr, "taut: left it as it is; the game sets it aside and keeps the good lines when it starts\n");
    return 1;
  }
  engine::PreferenceStore prefs(path);
  bool saved = cmd.verb == Verb::Set ? prefs.set_int(cmd.key, cmd.value) : prefs.delete_all();
  if (!saved) std::fprintf(stderr, "taut: %s\n", engine::printable(prefs.save_problem()).c_str());
  return saved ? 0 : 1;
}

std::optional<engine::InputScript> load_script(const std::string& path) {
  util::Read<engine::InputScript> script = engine::InputScript::load(path, taut::board::kScriptBoard);
  if (!script.ok()) {
    std::fprintf(stderr, "taut: %s\n", script.error.c_str());
    return std::nullopt;
  }
  return script.value;
}

scenes::Options scene_options(const app::CommandLine& line) {
  scenes::Options options;
  if (!line.assets.empty()) options.asset_dir = line.assets;
  options.languages = engine::languages_from_environment();
  options.today = line.today;
  options.board_code = line.board_code;
  options.board = line.board;
  return options;
}

struct RunEnd {
  int64_t frames = 0;
  int exit_code = 0;
};

// A window with nobody driving it runs until the player quits; every other run has an end: the
// asked time or frame count, the script's last event, the autoplayer's last level, or 5 s.
RunEnd run(engine::Engine& engine, engine::Backend& backend, const app::CommandLine& line, bool windowed,
           engine::InputScript* script, app::Autoplay* autoplay) {
  engine.load_scene(taut::kStartScene);
  // A fixed step keeps scripts, screenshots and autoplay exactly repeatable, in a window too.
  const bool fixed_step = !line.screenshot.empty() || script || autoplay;
  double stop_at = line.seconds ? *line.seconds : -1;
  if (!line.screenshot.empty() && !line.seconds) stop_at = 3;
  if (stop_at < 0 && !windowed && !line.frames && !autoplay) stop_at = script ? script->end_time() + 1.0 : 5.0;
  RunEnd end;
  while (!engine.quit_requested()) {
    if (line.frames && end.frames >= *line.frames) break;
    if (stop_at >= 0 && engine.time() >= stop_at - 1e-9) break;
    if (script) script->feed(engine);
    if (autoplay) {
      autoplay->before_frame();
      if (autoplay->done()) {
        end.exit_code = autoplay->failed() ? 1 : 0;
        break;
      }
    }
    // A window sleeps while nothing can change; a run with an end is woken for it.
    if (line.frames) engine.wake_at(engine.time());
    else if (stop_at >= 0) engine.wake_at(stop_at);
    engine.step(fixed_step ? engine::kFixedFrameTime : backend.next_frame_dt(engine));
    ++end.frames;
  }
  return end;
}

void log_run_summary(engine::Engine& engine, int64_t frames) {
  engine::log_info("[app] run ended after " + std::to_string(frames) + " frames: " +
                   std::to_string(engine.audio().play_count()) + " sounds played (" +
                   std::to_string(engine.audio().audible_count()) + " audible, sound " +
                   (engine.audio().paused() ? "off" : "on") + "), " + std::to_string(engine.haptics().pulse_count()) +
                   " haptic pulses");
}

// The screenshot and the scene dump asked for, and the summary line; a file that cannot be
// written fails the run, and so do failed saves where nobody saw the warning.
int report(engine::Engine& engine, const app::FrontEnd& front, const app::CommandLine& line, const RunEnd& end) {
  int exit_code = end.exit_code;
  if (!line.screenshot.empty()) {
    std::string error;
    if (!front.backend->save_screenshot(line.screenshot, &error)) {
      std::fprintf(stderr, "taut: screenshot failed: %s\n", engine::printable(error).c_str());
      exit_code = 1;
    } else {
      engine::log_info("[app] screenshot written to " + line.screenshot);
    }
  }
  log_run_summary(engine, end.frames);
  // A player at a window sees the warning on screen; a headless run has only its status to say it.
  if (!front.windowed && engine.prefs().failed_saves() > 0) {
    std::fprintf(stderr, "taut: %d saves failed: %s\n", engine.prefs().failed_saves(),
                 engine::printable(engine.prefs().save_problem()).c_str());
    exit_code = 1;
  }
  if (!line.dump_scene.empty() && engine.scene()) {
    std::string error;
    if (!engine::write_whole_file(line.dump_scene, app::dump_scene_json(*engine.scene()), &error)) {
      std::fprintf(stderr, "taut: scene dump failed: %s\n", engine::printable(error).c_str());
      exit_code = 1;
    }
  }
  return exit_code;
}

int play(const app::CommandLine& line, const std::string& font_dir) {
  if (!make_dirs(line.data_dir)) return usage_error("cannot create the data directory " + line.data_dir);
  // A folder nobody can write needs no lock: the game plays from what is saved there and keeps
  // what happens in memory, and says so.
  const std::string read_only = unwritable(line.data_dir);
  std::optional<engine::FileLock> data_lock;
  if (read_only.empty() && !(data_lock = lock_data_dir(line.data_dir, 2.0))) return 1;
  if (!read_only.empty()) std::fprintf(stderr, "taut: %s; playing without saving\n", read_only.c_str());
  const app::DataFiles files = app::start_log(line.data_dir);
  std::optional<engine::InputScript> script;
  if (!line.input.empty() && !(script = load_script(line.input))) return 2;

  // The levels are read and the sounds made while the window opens.
  scenes::Preparation content = scenes::prepare(scene_options(line));
  // Made before the engine so that it outlives the engine, which holds its devices.
  app::FrontEnd front =
      app::make_front_end({!line.headless, !line.screenshot.empty(), line.window_width, line.window_height, font_dir,
                           {float(line.safe_area[0]), float(line.safe_area[1]), float(line.safe_area[2]),
                            float(line.safe_area[3])}});
  if (!front.backend) {
    std::fprintf(stderr, "taut: %s\n", front.error.c_str());
    return 1;
  }
  engine::Engine engine({line.data_dir, line.seed});
  if (!read_only.empty()) engine.prefs().mark_unsaved(read_only);
  if (std::string problem = app::set_up_game(engine, files, scene_options(line), std::move(content), line.fail_social);
      !problem.empty()) {
    std::fprintf(stderr, "taut: %s\n", engine::printable(problem).c_str());
    return 2;
  }
  engine.set_backend(front.backend.get());
  std::unique_ptr<app::Autoplay> autoplay;
  if (line.autoplay > 0) autoplay = std::make_unique<app::Autoplay>(engine, line.autoplay, line.accept_boss);

  const RunEnd end = run(engine, *front.backend, line, front.windowed, script ? &*script : nullptr, autoplay.get());
  return report(engine, front, line, end);
}

}  // namespace

int main(int argc, char** argv) {
  app::ParsedCommandLine parsed = app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) return usage_error(parsed.error);
  app::CommandLine line = *parsed.value;
  if (line.data_dir.empty()) line.data_dir = default_data_dir();
  // The fonts are the installed game's even when --assets names other levels.
  const app::AssetDirs installed = app::find_asset_dirs(app::executable_path(argv[0]));
  if (line.assets.empty()) line.assets = installed.assets;
  switch (line.action) {
    case app::Action::Help:
      std::fputs(app::kUsage, stdout);
      return 0;
    case app::Action::Version:
      std::printf("taut %s\n", TAUT_VERSION);
      return 0;
    case app::Action::Prefs:
      return run_prefs(line);
    case app::Action::Play:
      break;
  }
  return play(line, installed.fonts);
}
