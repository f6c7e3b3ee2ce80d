// The browser entry: loads the saved folder, starts the game on the page's canvas and runs one
// engine step per animation frame while the screen can change. It also gives the page a small
// read-only view (frames drawn, recent log lines, where a board point or a button is on the
// canvas) for its tests and its loading indicator; the game itself never learns it is in a
// browser.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/DataFiles.h"
#include "app/SetUpGame.h"
#include "board/BoardSpace.h"
#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "platform/backends/web/AccessibleMirror.h"
#include "platform/backends/web/Locale.h"
#include "platform/backends/web/Storage.h"
#include "platform/backends/web/WebBackend.h"
#include "puzzle/BoardCode.h"
#include "scenes/Setup.h"

// The page keeps the last lines of the log for its own checks and for a player's bug report;
// the list is capped so a long session cannot fill the tab's memory.
EM_JS(void, taut_web_log_line, (const char* line), {
  var log = Module["tautLog"] || (Module["tautLog"] = []);
  log.push(UTF8ToString(line));
  if (log.length > 500) log.splice(0, log.length - 500);
});

// window.taut: what a test or the page may read, and nothing that changes the game.
EM_JS(void, taut_web_install_view, (), {
  var point = function(ptr) {
    return ptr ? {x: HEAPF32[ptr >> 2], y: HEAPF32[(ptr >> 2) + 1]} : null;
  };
  var view = {started: false, error: "", firstFrameMs: 0};
  window["taut"] = {
    "state": function() {
      return {
        "started": view.started,
        "error": view.error,
        "frames": Module["_taut_web_frames"](),
        "firstFrameMs": view.firstFrameMs,
        "audio": Module["tautAudio"] ? Module["tautAudio"].state : "none",
        "saves": Module["tautSaves"] || 0,
        "savePending": Module["tautPersistPending"] ? Module["tautPersistPending"]() : false,
        "log": (Module["tautLog"] || []).slice()
      };
    },
    // The saved values this tab holds, as {key: value}.
    "saved": function() {
      var out = {};
      UTF8ToString(Module["_taut_web_saved_values"]()).split("\n").forEach(function(line) {
        var at = line.indexOf(" ");
        if (line && line[0] !== "#" && at > 0) out[line.slice(0, at)] = parseInt(line.slice(at + 1), 10);
      });
      return out;
    },
    "boardPoint": function(x, z) { return point(Module["_taut_web_board_point"](x, z)); },
    "buttonPoint": function(name) {
      return point(Module["ccall"]("taut_web_button_point", "number", ["string"], [name]));
    },
    // Every button shown now: its name and its rectangle in CSS pixels from the canvas's top-left.
    "buttons": function() {
      return UTF8ToString(Module["_taut_web_buttons"]()).split("\n").filter(function(line) { return line; })
          .map(function(line) {
            var f = line.split(" ");
            return {name: f[0], x: +f[1], y: +f[2], width: +f[3], height: +f[4]};
          });
    }
  };
  Module["tautView"] = view;
});

EM_JS(void, taut_web_started, (int ok, const char* why), {
  Module["tautView"].started = !!ok;
  Module["tautView"].error = UTF8ToString(why);
  if (Module["onTautStarted"]) Module["onTautStarted"](!!ok, UTF8ToString(why));
});

EM_JS(void, taut_web_first_frame, (), {
  Module["tautView"].firstFrameMs = performance.now();
  if (Module["onTautFirstFrame"]) Module["onTautFirstFrame"]();
});

// The text after "#board=" in the page's address, written into out (at most size bytes with its
// end); the length it needs, 0 when the address names no board.
EM_JS(int, taut_web_board_code, (char* out, int size), {
  var hash = location.hash || "";
  if (hash.indexOf("#board=") != 0) return 0;
  var code = hash.substring(7);
  if (size > 0) stringToUTF8(code, out, size);
  return lengthBytesUTF8(code);
});

namespace {

// Both folders are the page's own: the data folder is kept in IndexedDB, the levels are packed
// with the page (see the web CMake file).
constexpr const char* kDataDir = "/data";
constexpr const char* kAssetDir = "/assets";

struct App {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::web::WebBackend> backend;
};
App* g_app = nullptr;

void start(bool storage_ok, void*) {
  // The engine keeps both files from growing without bound, as on the desktop.
  const app::DataFiles files = app::start_log(kDataDir);
  engine::LogConfig::add_listener([](const std::string& line) { taut_web_log_line(line.c_str()); });
  if (!storage_ok) engine::log_info("[web] saved progress could not be read; this visit saves in memory only");

  auto owned = std::make_unique<App>();
  App* a = owned.get();
  a->engine = std::make_unique<engine::Engine>(engine::EngineConfig{kDataDir, 1});
  engine::web::share_preferences(a->engine->prefs());
  scenes::Options options;
  options.asset_dir = kAssetDir;
  options.languages = engine::web::browser_languages();
  options.reduced_motion = engine::web::prefers_reduced_motion();
  options.work_clock = [] { return emscripten_get_now() / 1000.0; };
  // A link to a board opens that board; a code that is refused is said, and nothing is played.
  if (const int length = taut_web_board_code(nullptr, 0); length > 0) {
    std::string code(std::size_t(length) + 1, '\0');
    taut_web_board_code(code.data(), length + 1);
    code.resize(std::size_t(length));
    puzzle::BoardCodeResult board = puzzle::decode_board_code(code);
    if (!board.ok()) {
      const std::string why = "this board link cannot be played: " + board.error;
      engine::log_info("[web] " + why);
      taut_web_started(0, why.c_str());
      return;
    }
    options.board_code = code;
    options.board = board.value;
  }
  if (std::string problem = app::set_up_game(*a->engine, files, options, scenes::prepare(options)); !problem.empty()) {
    engine::log_info("[web] cannot start: " + problem);
    taut_web_started(0, problem.c_str());
    return;
  }

  std::string error;
  a->backend = engine::web::WebBackend::create("#canvas", &error);
  if (!a->backend) {
    engine::log_info("[web] cannot start: " + error);
    taut_web_started(0, error.c_str());
    return;
  }
  a->engine->set_backend(a->backend.get());
  a->engine->load_scene(taut::kStartScene);
  g_app = owned.release();  // lives as long as the page
  taut_web_started(1, "");
  // One engine step per animation frame while the screen can change; the page keeps running
  // after main returns.
  bool first_told = false;
  a->backend->run(*a->engine, [a, first_told]() mutable {
    engine::web::mirror_accessibility(*a->engine, *a->backend);
    if (!first_told && a->backend->frames_presented() >= 1) {
      first_told = true;
      taut_web_first_frame();
    }
  });
}

float g_point[2];

float* css_point(engine::Vec2 screen) {
  engine::Vec2 css = g_app->backend->to_css(screen);
  g_point[0] = css.x;
  g_point[1] = css.y;
  return g_point;
}

}  // namespace

// Where the board point (x, z) is on the canvas, in CSS pixels from its top-left; null before
// the game runs or while no camera looks at the board.
extern "C" EMSCRIPTEN_KEEPALIVE float* taut_web_board_point(float x, float z) {
  if (!g_app) return nullptr;
  auto at = engine::resolve_point(*g_app->engine, engine::ScriptPoint{true, {x, z}}, taut::board::kBoardSurface);
  return at ? css_point(*at) : nullptr;
}

// The centre of the active button with this object name, in CSS pixels; null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE float* taut_web_button_point(const char* name) {
  if (!g_app || !g_app->engine->scene()) return nullptr;
  for (engine::Button* b : g_app->engine->scene()->find_objects_of_type<engine::Button>()) {
    if (b->game_object().name != name || !b->is_active_and_enabled()) continue;
    auto* rt = b->game_object().get_component<engine::RectTransform>();
    if (!rt) continue;
    auto [lo, hi] = rt->world_rect();
    return css_point({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
  }
  return nullptr;
}

// Every active button, one a line: its object's name and its rectangle in CSS pixels (left, top,
// width, height).
extern "C" EMSCRIPTEN_KEEPALIVE const char* taut_web_buttons() {
  static std::string text;
  text.clear();
  if (!g_app || !g_app->engine->scene()) return text.c_str();
  for (engine::Button* b : g_app->engine->scene()->find_objects_of_type<engine::Button>()) {
    auto* rt = b->game_object().get_component<engine::RectTransform>();
    if (!rt || !b->is_active_and_enabled()) continue;
    auto [lo, hi] = rt->world_rect();
    const engine::Vec2 top_left = g_app->backend->to_css({lo.x, hi.y}), bottom_right = g_app->backend->to_css({hi.x, lo.y});
    text += b->game_object().name + " " + std::to_string(top_left.x) + " " + std::to_string(top_left.y) + " " +
            std::to_string(bottom_right.x - top_left.x) + " " + std::to_string(bottom_right.y - top_left.y) + "\n";
  }
  return text.c_str();
}

// The store's values in its own file format; empty before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* taut_web_saved_values() {
  static std::string text;
  text = g_app ? engine::serialise_prefs(g_app->engine->prefs().values()) : std::string();
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int taut_web_frames() {
  return g_app ? static_cast<int>(g_app->backend->frames_presented()) : 0;
}

int main() {
  taut_web_install_view();
  engine::web::mount_persistent_dir(kDataDir, start, nullptr);
  return 0;
}
