// Input scripts: timed pointer presses, moves, releases, drags, key presses and clicks on named
// buttons, fed into the engine frame by frame. Positions are screen pixels measured from the
// top-left corner (as in a screenshot), or points (X, Z) of a plane of the world that the game
// names (see ScriptPlane), projected through the main camera when the event is due. With a plane
// named "board":
//
//   # seconds  command
//   0.5 click PlayButton
//   1.0 drag board 0.5 -0.5 2.5 -1.5 0.4
//   2.0 press 270 480
//   2.1 move board 1 -1
//   2.2 release
//   3.0 key A
//   4.0 quit
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "util/Read.h"

namespace engine {

class Engine;

// The plane a game lets its scripts point at: the word that comes before such a point, and the
// plane's height (y = height, the surface the pointer's ray meets). With no word, a script has
// pixels only.
struct ScriptPlane {
  std::string_view word;
  float height = 0;
};

struct ScriptPoint {
  bool on_plane = false;
  Vec2 value;  // pixels (x, y from top) or a point (x, z) of the plane
};

struct ScriptEvent {
  // A Drag is a press at `point`, a move every frame towards `to` over `seconds`, one more frame
  // on `to` and a release; its moves are made while it plays, never stored.
  enum Kind { Press, Move, Release, Click, Key, Quit, Drag } kind;
  double time = 0;
  std::optional<ScriptPoint> point;
  std::string name;
  int key = 0;
  int line = 0;
  ScriptPoint to{};
  double seconds = 0;
  std::size_t order = 0;  // events due at the same moment go in the order they were added
};

class InputScript {
 public:
  // The longest a script may run: past this a time is a typo, and the run would never end.
  static constexpr double kMaxSeconds = 1e8;
  static constexpr std::size_t kMaxFileBytes = 16 << 20;

  InputScript() = default;
  explicit InputScript(ScriptPlane plane) : plane_(plane) {}

  // Fails with "FILE:LINE: reason" for the first bad line.
  static util::Read<InputScript> parse(std::string_view text, std::string_view file, ScriptPlane plane = {});
  static util::Read<InputScript> load(const std::string& path, ScriptPlane plane = {});

  void add(ScriptEvent e);
  // Adds a press at `from`, one move per frame (60 per second) and a release at `to`.
  void add_drag(double time, ScriptPoint from, ScriptPoint to, double seconds);

  // Queues every event due by the engine's current time (call before each step).
  void feed(Engine& engine);
  bool finished() const { return next_ >= events_.size() && drags_.empty(); }
  const ScriptPlane& plane() const { return plane_; }
  // For a script made with add: a parsed one has the plane it was read with.
  void set_plane(ScriptPlane plane) { plane_ = plane; }
  // When the last event is due, a drag's release included.
  double end_time() const;
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  // A drag under way: step 0 is its press, 1..steps its moves, then the extra move and the release.
  struct ActiveDrag {
    ScriptEvent drag;
    long long steps;
    long long next;
    double due() const;
  };
  void play(Engine& engine, const ScriptEvent& e, std::optional<ScriptPoint> at);
  std::vector<ScriptEvent> events_;
  std::vector<ActiveDrag> drags_;
  std::size_t next_ = 0;
  std::size_t added_ = 0;
  ScriptPlane plane_;
};

// Screen pixels (bottom-left origin) of a script point, through the main camera for a point of
// the plane y = plane_height.
std::optional<Vec2> resolve_point(Engine& engine, const ScriptPoint& p, float plane_height);

}  // namespace engine
