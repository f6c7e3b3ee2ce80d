// The levels past the pack, made from their number when the game is about to need them. Where
// the build has threads the search runs on a worker while the level before is played, and the
// main thread only publishes what is done, as a level template ("Generated/Level<n>"). The
// browser build has no threads: there the level is made in line while its scene is built.
#pragma once

#include <future>
#include <map>
#include <optional>
#include <set>

#include "platform/Engine.h"
#include "puzzle/tool/Pack.h"

namespace scenes {

class LevelMaker {
 public:
  // max_level: the pack's last regular level, whose file a level that cannot be made falls back
  // to by the wrap-around.
  explicit LevelMaker(int max_level = 0) : max_level_(max_level) {}
  LevelMaker(const LevelMaker&) = delete;
  LevelMaker& operator=(const LevelMaker&) = delete;
  ~LevelMaker();

  // Starts making level n unless it is made or under way. Cheap to call again.
  void want(int n);
  // Registers the template of every level finished since the last call and logs one line for
  // each. Where there are no threads, level `needed` (0: none) is made first, in line; so it is
  // where `wait` is set (the first board of a run, which the window opening hides).
  void publish(engine::Engine& engine, int needed = 0, bool wait = false);
  bool published(int n) const { return published_.count(n) > 0; }

 private:
  int max_level_;
  std::map<int, std::future<std::optional<tool::Made>>> under_way_;
  std::set<int> published_;
};

}  // namespace scenes
