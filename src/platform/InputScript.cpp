// Parsing and playback of input scripts.
#include "platform/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Parse.h"
#include "platform/Render.h"

namespace engine {

namespace {
// A time or a duration: a finite, non-negative decimal number of seconds.
bool read_seconds(const std::string& tok, double& out) {
  // Strict on purpose: infinities, NaN and negatives all fail, and out is written only on success,
  // so the caller's value survives a bad token.
  double v = 0;
  if (!parse_double(tok, v) || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

// Takes exactly one whitespace-separated token. A line that has run out of tokens fails the same
// way as a malformed number, and out keeps its old value.
bool read_float(std::istringstream& in, float& out) {
  std::string tok;
  if (!(in >> tok)) return false;
  float v = 0;
  if (!parse_float(tok, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Reads "X Y", or the plane word and then "X Z". When nothing is left on the line the result is
// the value of optional, with present false; that is how a bare "release" passes. A half-written
// point such as "release 5" still fails.
bool read_point(std::istringstream& in, std::string_view plane_word, ScriptPoint& p, bool optional, bool& present) {
  std::streampos at = in.tellg();
  std::string tok;
  present = false;
  if (!(in >> tok)) return optional;
  ScriptPoint r;
  if (!plane_word.empty() && tok == plane_word) {
    r.on_plane = true;
    if (!read_float(in, r.value.x) || !read_float(in, r.value.y)) return false;
  } else {
    // The token just read was not the plane word, so it must be X: go back and read it again as a
    // number. If it was the last one on the line the stream has reached its end, and that state is
    // cleared before seeking.
    in.clear();
    in.seekg(at);
    if (!read_float(in, r.value.x) || !read_float(in, r.value.y)) return false;
  }
  p = r;
  present = true;
  return true;
}
}  // namespace

// Keeps events_ sorted by time, which feed relies on when it looks only at the entry at next_.
// upper_bound places a new event after those of equal time: with events at 1, 2 and 2 seconds,
// another at 2 goes last.
void InputScript::add(ScriptEvent e) {
  e.order = added_++;
  auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](double t, const ScriptEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

// A start on the plane puts the end there too, its value then being read as X and Z. A negative
// duration becomes zero, which plays as a drag of one step.
void InputScript::add_drag(double time, ScriptPoint from, ScriptPoint to, double seconds) {
  ScriptEvent e{ScriptEvent::Drag, time, from, {}, 0, 0};
  e.to = to;
  if (!to.on_plane && from.on_plane) e.to.on_plane = true;
  e.seconds = std::max(0.0, seconds);
  add(std::move(e));
}

// Looks at every event, since an early long drag can outlast events stored after it. The 2/60
// covers the extra move and the release: a drag at 1.0 for 0.4 s ends at about 1.433. An empty
// script ends at 0.
double InputScript::end_time() const {
  double end = 0;
  for (const ScriptEvent& e : events_)
    end = std::max(end, e.kind == ScriptEvent::Drag ? e.time + e.seconds + 2.0 / 60 : e.time);
  return end;
}

// With a start of 1.0, 0.4 s and 24 steps, the press is due at 1.0, step 12 at 1.2, step 24 at
// 1.4, and steps 25 and 26 one and two frames later.
double InputScript::ActiveDrag::due() const {
  const double t = drag.time, s = drag.seconds;
  if (next == 0) return t;
  if (next <= steps) return t + s * static_cast<double>(next) / static_cast<double>(steps);
  // One more frame on the end point, so the last drag frame lands before the release.
  return t + s + static_cast<double>(next - steps) / 60;
}

// Each line stands alone: cut the comment, read the time, then the command and its arguments, and
// refuse leftovers. The first bad line ends the parse and no partial script is returned. Lines may
// come in any time order, because add sorts them.
util::Read<InputScript> InputScript::parse(std::string_view text, std::string_view file, ScriptPlane plane) {
  // The script keeps plane.word as a view, not a copy, so the characters behind it must outlive
  // the script; play still uses them in its message.
  InputScript script(plane);
  // How the messages spell a point: "board X Z" where the plane is called so.
  const std::string word(plane.word.empty() ? "" : std::string(plane.word) + " ");
  const std::string a_point = word.empty() ? "X Y" : "X Y or " + word + "X Z";
  const std::string two_points = word.empty() ? "X1 Y1 X2 Y2" : word + "X1 Z1 X2 Z2";
  std::istringstream all{std::string(text)};
  std::string raw;
  int line_no = 0;
  // line_no is captured by reference, so a message names the line being read at the time of the
  // failure.
  auto fail = [&](const std::string& why) {
    return util::Read<InputScript>::fail(printable(file) + ":" + std::to_string(line_no) + ": " + why);
  };
  auto quoted = [](const std::string& token) { return "\"" + printable(token) + "\""; };
  auto too_late = [](double t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g s is past the longest a script may run (%g s)", t, kMaxSeconds);
    return std::string(buf);
  };
  while (std::getline(all, raw)) {
    ++line_no;
    // A '#' starts a comment wherever it stands, even inside a word: "click Play#1" names the
    // button "Play".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    double t = 0;
    std::string first;
    // Blank and comment-only lines are skipped after being counted, so reported line numbers match
    // the file.
    if (!(in >> first)) continue;
    if (!read_seconds(first, t)) return fail("expected a time in seconds, got " + quoted(first));
    if (t > kMaxSeconds) return fail("the time " + too_late(t));
    std::string cmd;
    if (!(in >> cmd)) return fail("missing command after the time");
    ScriptEvent e{ScriptEvent::Move, t, std::nullopt, {}, 0, line_no};
    bool present = false;
    if (cmd == "press" || cmd == "move") {
      ScriptPoint p;
      if (!read_point(in, plane.word, p, false, present)) return fail("expected " + a_point);
      e.kind = cmd == "press" ? ScriptEvent::Press : ScriptEvent::Move;
      e.point = p;
    } else if (cmd == "release") {
      ScriptPoint p;
      if (!read_point(in, plane.word, p, true, present)) return fail("expected nothing, " + a_point);
      e.kind = ScriptEvent::Release;
      if (present) e.point = p;
    } else if (cmd == "drag") {
      ScriptPoint a, b;
      if (!read_point(in, plane.word, a, false, present) || !read_point(in, plane.word, b, false, present))
        return fail("expected two points: drag " + two_points + " [SECONDS]");
      // One plane word in front covers both points; a drag from a point of the plane to a pixel is a typo.
      if (a.on_plane) b.on_plane = true;
      else if (b.on_plane) return fail("a drag's points are both " + word + "points or both pixels");
      double secs = 0.3;
      std::string tok;
      if (in >> tok) {
        // A minus sign before a readable number gets its own message; something like "-x" falls
        // through to the general one below.
        if (!tok.empty() && tok[0] == '-' && read_seconds(tok.substr(1), secs)) return fail("negative drag duration");
        if (!read_seconds(tok, secs)) return fail("bad drag duration " + quoted(tok));
      }
      if (t + secs > kMaxSeconds) return fail("the drag's end at " + too_late(t + secs));
      std::string extra;
      if (in >> extra) return fail("unexpected " + quoted(extra) + " at the end of the line");
      e.kind = ScriptEvent::Drag;
      e.point = a;
      e.to = b;
      e.seconds = secs;
    } else if (cmd == "click") {
      e.kind = ScriptEvent::Click;
      if (!(in >> e.name)) return fail("click needs a button name");
    } else if (cmd == "key") {
      std::string k;
      if (!(in >> k)) return fail("key needs a key name");
      e.kind = ScriptEvent::Key;
      // The loop below strips prefixes from k, so the full spelling is kept for the error
      // messages.
      const std::string named = k;
      int mods = 0;
      // Each prefix is tried once, Ctrl+ first. "Ctrl+Shift+Z" leaves "Z" with both bits set,
      // while "Shift+Ctrl+Z" leaves "Ctrl+Z", which is then refused as unknown.
      for (auto [prefix, bit] : {std::pair<std::string_view, int>{"Ctrl+", key::Ctrl}, {"Shift+", key::Shift}})
        if (k.compare(0, prefix.size(), prefix) == 0) {
          mods |= bit;
          k.erase(0, prefix.size());
        }
      // Tested after the prefixes are gone. The cast matters because isalpha and its relatives are
      // undefined for negative char values.
      const bool letter = k.size() == 1 && std::isalpha(static_cast<unsigned char>(k[0]));
      if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0]))) e.key = std::toupper(static_cast<unsigned char>(k[0]));
      else if (k == "Space") e.key = ' ';
      else if (k == "Return") e.key = '\r';
      else if (k == "Escape") e.key = key::Escape;
      else if (k == "F1") e.key = key::F1;
      else if (k == "F2") e.key = key::F2;
      else if (k == "Left") e.key = key::Left;
      else if (k == "Right") e.key = key::Right;
      else if (k == "Up") e.key = key::Up;
      else if (k == "Down") e.key = key::Down;
      else
        return fail("unknown key " + quoted(named) +
                    " (a letter, a digit, Space, Return, Escape, F1, F2, Left, Right, Up or Down; Ctrl+ and Shift+ go with a letter)");
      // Refuses "Ctrl+5" and "Shift+Left", which the chain above accepts as plain keys.
      if (mods && !letter) return fail("unknown key " + quoted(named) + " (Ctrl+ and Shift+ go with a letter)");
      // Ctrl+Z becomes 0x10000 | 0x5A = 0x1005A, a code that does not match a plain Z in
      // Input::key_down.
      e.key |= mods;
    } else if (cmd == "quit") {
      e.kind = ScriptEvent::Quit;
    } else {
      return fail("unknown command " + quoted(cmd));
    }
    std::string extra;
    if (in >> extra) return fail("unexpected " + quoted(extra) + " at the end of the line");
    script.add(std::move(e));
  }
  return util::Read<InputScript>::of(std::move(script));
}

util::Read<InputScript> InputScript::load(const std::string& path, ScriptPlane plane) {
  FileText file = read_small_file(path, kMaxFileBytes);
  if (!file.ok())
    return util::Read<InputScript>::fail(file.status == FileText::Status::Missing
                                             ? printable(path) + ": cannot open the input script"
                                             : file.error + " (an input script is a text file)");
  return parse(file.text, path, plane);
}

// Pixels only need their y flipped: on a screen 600 high, 480 from the top is 120 from the bottom.
// A plane point needs the main camera, and the result is empty when there is none.
std::optional<Vec2> resolve_point(Engine& engine, const ScriptPoint& p, float plane_height) {
  if (!p.on_plane) return Vec2{p.value.x, engine.screen_size().y - p.value.y};
  Camera* cam = engine.main_camera();
  if (!cam) return std::nullopt;
  Vec3 s = cam->world_to_screen({p.value.x, plane_height, p.value.y});
  return Vec2{s.x, s.y};
}

// Merges the sorted events with the steps of running drags and plays whatever is earliest, until
// nothing more is due. Several drags may overlap, and a late call catches up on everything missed,
// in order.
void InputScript::feed(Engine& engine) {
  // The step about to run moves the clock by about one frame; events due by then go in now.
  const double horizon = engine.time() + 1.0 / 120;
  for (;;) {
    // The earliest of the next stored event and the next step of each drag under way.
    ActiveDrag* drag = nullptr;
    double due = 0;
    std::size_t order = 0;
    bool any = false;
    if (next_ < events_.size()) {
      due = events_[next_].time, order = events_[next_].order, any = true;
    }
    // On equal times the event added first wins, so a drag's step goes ahead of a stored event
    // that was added after that drag.
    for (ActiveDrag& d : drags_) {
      double t = d.due();
      if (!any || t < due || (t == due && d.drag.order < order)) {
        due = t, order = d.drag.order, drag = &d, any = true;
      }
    }
    if (!any || due > horizon) return;
    if (!drag) {
      const ScriptEvent& e = events_[next_++];
      if (e.kind == ScriptEvent::Drag) {
        // Rounds to whole frames at 60 per second: 0.4 s gives 24 steps. At least one step is
        // kept, so a zero-length drag still moves to its end and due never divides by zero.
        long long steps = std::max(1LL, static_cast<long long>(e.seconds * 60.0 + 0.5));
        // Nothing is played yet; the next pass finds step 0 due at the same time and presses.
        drags_.push_back({e, steps, 0});
      } else {
        play(engine, e, e.point);
      }
      continue;
    }
    const ScriptEvent& d = drag->drag;
    const long long k = drag->next++;
    // Works on a copy, so the stored drag keeps its start point for later steps. A drag must have
    // that point set, as parse and add_drag both ensure.
    ScriptEvent step = d;
    if (k == 0) {
      step.kind = ScriptEvent::Press;
    } else if (k <= drag->steps) {
      step.kind = ScriptEvent::Move;
      // Step 6 of 24 gives 0.25: from x 0.5 to 2.5 that is 1.0. Plane points are blended before
      // projection, so each move follows the camera as it is then.
      float f = static_cast<float>(static_cast<double>(k) / static_cast<double>(drag->steps));
      step.point = ScriptPoint{d.to.on_plane, d.point->value + (d.to.value - d.point->value) * f};
    } else if (k == drag->steps + 1) {
      step.kind = ScriptEvent::Move;
      step.point = d.to;
    } else {
      // Without a point, play releases wherever the pointer is, which the previous step put on the
      // end.
      step.kind = ScriptEvent::Release;
      step.point.reset();
    }
    play(engine, step, step.point);
    // Comes after play because d and drag refer to the erased element; the next pass starts with a
    // fresh pointer.
    if (step.kind == ScriptEvent::Release) drags_.erase(drags_.begin() + (drag - drags_.data()));
  }
}

void InputScript::play(Engine& engine, const ScriptEvent& e, std::optional<ScriptPoint> point) {
  Input& in = engine.input();
  std::optional<Vec2> at;
  if (point) {
    at = resolve_point(engine, *point, plane_.height);
    if (!at) {
      // The event is dropped, not retried, as feed has already moved past it. A drag's release
      // carries no point, so it is still queued and the button does not stay down.
      log_info("[input] no main camera to project a " + std::string(plane_.word) + " point; event skipped");
      return;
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
    // Goes straight to the engine, whereas the other events wait in Input's queue for begin_frame.
    case ScriptEvent::Quit: engine.request_quit(); break;
    case ScriptEvent::Drag: break;  // played step by step in feed
  }
}

}  // namespace engine
