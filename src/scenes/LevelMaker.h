// The levels the game makes when it is about to need them: those past the pack, from their number,
// and the daily puzzle, from its date. Where the build has threads the search runs on a worker
// while the level before is played, and the main thread only publishes what is done, as a level
// template ("Generated/Level<n>", "Daily/<date>"). The browser build has no threads: there the
// search is taken a few trials each frame, within a budget that leaves the frame its time.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Threads.h"
#include "puzzle/Date.h"
#include "puzzle/tool/Pack.h"

namespace scenes {

class LevelMaker {
 public:
  enum class Where {
    Worker,  // each level on a thread of its own
    Frames,  // on the main thread, a frame's budget at a time (work())
  };
  static constexpr Where kWhere = engine::kHaveThreads ? Where::Worker : Where::Frames;
  // What one frame spends on the making: about a quarter of a 60 Hz frame, measured on the clock
  // when there is one, else counted in trials (each one level graded; a large board takes a few
  // hundredths of a millisecond for one, on a desktop).
  static constexpr double kFrameBudget = 0.004;
  static constexpr std::uint64_t kTrialsPerFrame = 40;

  // max_level: the pack's last regular level, whose file a level that cannot be made falls back
  // to by the wrap-around.
  explicit LevelMaker(int max_level = 0, Where where = kWhere) : max_level_(max_level), where_(where) {}
  LevelMaker(const LevelMaker&) = delete;
  LevelMaker& operator=(const LevelMaker&) = delete;
  ~LevelMaker();

  // Starts making level n past the pack, or the puzzle of a day, unless it is made or under way.
  // Cheap to call again.
  void want(int n);
  void want_daily(const puzzle::Date& date);
  // Registers the template of every level finished since the last call and logs one line for
  // each. The template `needed` (empty: none) is waited for where `wait` is set (the first board
  // of a run, which the window opening or the page's loading screen hides; made over frames, it is
  // then made in line); it must have been wanted.
  void publish(engine::Engine& engine, const std::string& needed = "", bool wait = false);
  bool published(const std::string& path) const { return published_.count(path) > 0; }
  // The board code of a level made and published (empty before, and for one that could not be
  // made).
  std::string code(const std::string& path) const;

  Where where() const { return where_; }
  // Seconds on a steady clock, any origin: the budget of work() is then kFrameBudget of it, and
  // the clock is read between trials. None: kTrialsPerFrame trials, as a repeatable run wants.
  void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Made over frames: spends one frame's budget on the level `needed`, when it is under way, or
  // else on the one wanted first, and returns the trials judged. A frame can run over its budget
  // by one trial at most. Nothing to do on a worker.
  std::uint64_t work(const std::string& needed = "");
  // Whether anything is being made over frames, which then asks for frames to be run.
  bool working() const;
  // Whether anything is being made, on a worker or over frames.
  bool making() const;

 private:
  struct Job {
    std::string what;  // "level 61", "daily 2027-01-04"
    int level = 0;     // past the pack: its number, for the file that stands in for it
    std::future<std::optional<tool::Made>> result;  // on a worker
    std::unique_ptr<tool::SteppedMake> stepped;       // over frames
    int frames = 0;                                    // that have worked on it
    bool ready() const;
    std::optional<tool::Made> take();
  };
  void start(const std::string& path, const tool::Recipe& recipe, std::string what, int level);

  int max_level_;
  Where where_;
  std::function<double()> clock_;
  std::map<std::string, Job> under_way_;
  std::vector<std::string> wanted_;  // under way, oldest first
  std::set<std::string> published_;
  std::map<std::string, std::string> codes_;
};

}  // namespace scenes
