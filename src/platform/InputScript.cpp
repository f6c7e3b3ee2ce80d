// Parsing and playback of input scripts.
#include "platform/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Parse.h"
#include "platform/Render.h"

namespace engine {

namespace {
bool read_float(std::istringstream& in, float& out) {
  std::string tok;
  if (!(in >> tok)) return false;
  float v = 0;
  if (!parse_float(tok, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool read_point(std::istringstream& in, ScriptPoint& p, bool optional, bool& present) {
  std::streampos at = in.tellg();
  std::string tok;
  present = false;
  if (!(in >> tok)) return optional;
  ScriptPoint r;
  if (tok == "board") {
    r.board = true;
    if (!read_float(in, r.value.x) || !read_float(in, r.value.y)) return false;
  } else {
    in.clear();
    in.seekg(at);
    if (!read_float(in, r.value.x) || !read_float(in, r.value.y)) return false;
  }
  p = r;
  present = true;
  return true;
}
}  // namespace

void InputScript::add(ScriptEvent e) {
  auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](double t, const ScriptEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

void InputScript::add_drag(double time, ScriptPoint from, ScriptPoint to, double seconds) {
  add({ScriptEvent::Press, time, from, {}, 0, 0});
  int steps = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
  for (int i = 1; i <= steps; ++i) {
    float f = static_cast<float>(i) / steps;
    ScriptPoint p = to;
    p.value = from.value + (to.value - from.value) * f;
    add({ScriptEvent::Move, time + seconds * f, p, {}, 0, 0});
  }
  // One more frame on the end point, so the last drag frame lands before the release.
  add({ScriptEvent::Move, time + seconds + 1.0 / 60, to, {}, 0, 0});
  add({ScriptEvent::Release, time + seconds + 2.0 / 60, std::nullopt, {}, 0, 0});
}

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view file, std::string* error) {
  InputScript script;
  std::istringstream all{std::string(text)};
  std::string raw;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = std::string(file) + ":" + std::to_string(line_no) + ": " + why;
    return std::optional<InputScript>{};
  };
  while (std::getline(all, raw)) {
    ++line_no;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    float t = 0;
    std::string first;
    if (!(in >> first)) continue;
    if (!parse_float(first, t) || !std::isfinite(t) || t < 0)
      return fail("expected a time in seconds, got \"" + first + "\"");
    std::string cmd;
    if (!(in >> cmd)) return fail("missing command after the time");
    ScriptEvent e{ScriptEvent::Move, t, std::nullopt, {}, 0, line_no};
    bool present = false;
    if (cmd == "press" || cmd == "move") {
      ScriptPoint p;
      if (!read_point(in, p, false, present)) return fail("expected X Y or board X Z");
      e.kind = cmd == "press" ? ScriptEvent::Press : ScriptEvent::Move;
      e.point = p;
    } else if (cmd == "release") {
      ScriptPoint p;
      if (!read_point(in, p, true, present)) return fail("expected nothing, X Y or board X Z");
      e.kind = ScriptEvent::Release;
      if (present) e.point = p;
    } else if (cmd == "drag") {
      ScriptPoint a, b;
      if (!read_point(in, a, false, present) || !read_point(in, b, false, present))
        return fail("expected two points: drag board X1 Z1 X2 Z2 [SECONDS]");
      // One "board" in front covers both points; a drag from a board point to a pixel is a typo.
      if (a.board) b.board = true;
      else if (b.board) return fail("a drag's points are both board points or both pixels");
      float secs = 0.3f;
      std::string tok;
      if (in >> tok) {
        if (!parse_float(tok, secs) || !std::isfinite(secs)) return fail("bad drag duration \"" + tok + "\"");
      }
      if (secs < 0) return fail("negative drag duration");
      std::string extra;
      if (in >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
      script.add_drag(t, a, b, secs);
      continue;
    } else if (cmd == "click") {
      e.kind = ScriptEvent::Click;
      if (!(in >> e.name)) return fail("click needs a button name");
    } else if (cmd == "key") {
      std::string k;
      if (!(in >> k)) return fail("key needs a key name");
      e.kind = ScriptEvent::Key;
      if (k.size() == 1) e.key = std::toupper(static_cast<unsigned char>(k[0]));
      else if (k == "Escape") e.key = key::Escape;
      else if (k == "F1") e.key = key::F1;
      else if (k == "F2") e.key = key::F2;
      else return fail("unknown key \"" + k + "\"");
    } else if (cmd == "quit") {
      e.kind = ScriptEvent::Quit;
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    std::string extra;
    if (in >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
    script.add(std::move(e));
  }
  return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot open the input script";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path, error);
}

std::optional<Vec2> resolve_point(Engine& engine, const ScriptPoint& p, float board_height) {
  if (!p.board) return Vec2{p.value.x, engine.screen_size().y - p.value.y};
  Camera* cam = engine.main_camera();
  if (!cam) return std::nullopt;
  Vec3 s = cam->world_to_screen({p.value.x, board_height, p.value.y});
  return Vec2{s.x, s.y};
}

void InputScript::feed(Engine& engine) {
  // The step about to run moves the clock by about one frame; events due by then go in now.
  double horizon = engine.time() + 1.0 / 120;
  Input& in = engine.input();
  while (next_ < events_.size() && events_[next_].time <= horizon) {
    const ScriptEvent& e = events_[next_++];
    std::optional<Vec2> at;
    if (e.point) {
      at = resolve_point(engine, *e.point, board_height_);
      if (!at) {
        log_info("[input] no main camera to project a board point; event skipped");
        continue;
      }
    }
    switch (e.kind) {
      case ScriptEvent::Press: in.queue_press(*at); break;
      case ScriptEvent::Move: in.queue_move(*at); break;
      case ScriptEvent::Release:
        if (at) in.queue_release(*at);
        else in.queue_release();
        break;
      case ScriptEvent::Click: in.queue_click(e.name); break;
      case ScriptEvent::Key: in.queue_key(e.key); break;
      case ScriptEvent::Quit: engine.request_quit(); break;
    }
  }
}

}  // namespace engine
