// The levels the game makes when it is about to need them: those past the pack, from their number,
// and the daily puzzle, from its date. Where the build has threads the search runs on a worker
// while the level before is played, and the main thread only publishes what is done, as a level
// template ("Generated/Level<n>", "Daily/<date>"). The browser build has no threads: there a level
// is made in line while the scene that needs it is built.
#pragma once

#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/Engine.h"
#include "puzzle/Date.h"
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

  // Starts making level n past the pack, or the puzzle of a day, unless it is made or under way.
  // Cheap to call again.
  void want(int n);
  void want_daily(const puzzle::Date& date);
  // Registers the template of every level finished since the last call and logs one line for
  // each. The template `needed` (empty: none) is waited for where `wait` is set (the first board
  // of a run, which the window opening hides), and always where there are no threads; it must
  // have been wanted.
  void publish(engine::Engine& engine, const std::string& needed = "", bool wait = false);
  bool published(const std::string& path) const { return published_.count(path) > 0; }
  // The board code of a level made and published (empty before, and for one that could not be
  // made).
  std::string code(const std::string& path) const;

 private:
  struct Job {
    std::string what;  // "level 61", "daily 2027-01-04"
    int level = 0;     // past the pack: its number, for the file that stands in for it
    std::future<std::optional<tool::Made>> result;
  };
  void start(const std::string& path, const tool::Recipe& recipe, std::string what, int level);

  int max_level_;
  std::map<std::string, Job> under_way_;
  std::set<std::string> published_;
  std::map<std::string, std::string> codes_;
};

}  // namespace scenes
