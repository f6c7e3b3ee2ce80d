// The worker touches nothing but the puzzle model: the engine is only reached from publish(),
// on the main thread.
#include "scenes/LevelMaker.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Threads.h"
#include "puzzle/BoardCode.h"
#include "scenes/Templates.h"

namespace scenes {

namespace {
// The game keeps a core for itself; the level is the same on any number of threads.
int worker_threads() { return std::max(1, puzzle::generator_threads() - 1); }
}  // namespace

LevelMaker::~LevelMaker() {
  // A search under way finishes before the maker goes: its future waits for it.
  for (auto& [path, job] : under_way_) {
    if (job.result.valid()) job.result.wait();
  }
}

bool LevelMaker::Job::ready() const {
  if (stepped) return stepped->done();
  return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<tool::Made> LevelMaker::Job::take() {
  if (!stepped) return result.get();
  // Made in line to the end only where publish() is told to wait for it.
  while (!stepped->advance(kTrialsPerFrame)) {
  }
  return stepped->result();
}

void LevelMaker::start(const std::string& path, const tool::Recipe& recipe, std::string what, int level) {
  if (published_.count(path) || under_way_.count(path)) return;
  Job job{std::move(what), level, {}, {}, 0};
  if (where_ == Where::Frames) job.stepped = std::make_unique<tool::SteppedMake>(recipe);
  else job.result = std::async(std::launch::async, [recipe] { return tool::make(recipe, worker_threads()); });
  under_way_.emplace(path, std::move(job));
  wanted_.push_back(path);
}

bool LevelMaker::working() const {
  for (const auto& [path, job] : under_way_)
    if (job.stepped && !job.stepped->done()) return true;
  return false;
}

bool LevelMaker::making() const {
  for (const auto& [path, job] : under_way_)
    if (!job.ready()) return true;
  return false;
}

std::uint64_t LevelMaker::work(const std::string& needed) {
  auto it = under_way_.find(needed);
  if (it == under_way_.end() || !it->second.stepped || it->second.stepped->done()) {
    it = under_way_.end();
    for (const std::string& path : wanted_) {
      auto job = under_way_.find(path);
      if (job != under_way_.end() && job->second.stepped && !job->second.stepped->done()) {
        it = job;
        break;
      }
    }
  }
  if (it == under_way_.end()) return 0;
  Job& job = it->second;
  tool::SteppedMake& making = *job.stepped;
  const std::uint64_t before = making.trials();
  if (!clock_) {
    making.advance(kTrialsPerFrame);
  } else {
    const double start = clock_();
    while (!making.advance(1) && clock_() - start < kFrameBudget) {
    }
  }
  ++job.frames;
  if (making.done())
    engine::log_info("[levels] " + job.what + " made over " + std::to_string(job.frames) + " frames (" +
                     std::to_string(making.trials()) + " trials)");
  return making.trials() - before;
}

void LevelMaker::want(int n) {
  if (n >= 1) start(taut::generated_level_template(n), tool::past_pack_recipe(n), "level " + std::to_string(n), n);
}

void LevelMaker::want_daily(const puzzle::Date& date) {
  start(taut::daily_template(date.text()), tool::daily_recipe(date), "daily " + date.text(), 0);
}

std::string LevelMaker::code(const std::string& path) const {
  auto it = codes_.find(path);
  return it == codes_.end() ? std::string() : it->second;
}

void LevelMaker::publish(engine::Engine& engine, const std::string& needed, bool wait) {
  for (auto it = under_way_.begin(); it != under_way_.end();) {
    const std::string path = it->first;
    Job& job = it->second;
    const bool now = wait && path == needed;
    if (!now && !job.ready()) {
      ++it;
      continue;
    }
    std::optional<tool::Made> made = job.take();
    const std::string what = job.what;
    const int level = job.level;
    it = under_way_.erase(it);
    wanted_.erase(std::find(wanted_.begin(), wanted_.end(), path));
    published_.insert(path);
    if (!made) {
      // Every seed the recipe allows came up empty. A level past the pack has the pack's file for
      // its number to stand in; a day without a puzzle has none.
      engine::log_info("[levels] no level could be made for " + what);
      if (level == 0) continue;
      const std::string wrapped = taut::level_template(taut::SceneManagement::RegularIndexFor(level, std::max(1, max_level_)));
      if (!engine.has_template(wrapped)) continue;
      engine::log_info("[levels] " + wrapped + " is played as level " + std::to_string(level));
      engine.register_template(path, [wrapped](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
        return *scene.engine().instantiate(wrapped, parent);
      });
      continue;
    }
    const puzzle::Level& board = made->level;
    codes_[path] = puzzle::board_code(board);
    engine::log_info("[levels] generated " + what + ": seed " + std::to_string(made->seed) + ", " +
                     std::to_string(board.width()) + "x" + std::to_string(board.height()) + ", grade " +
                     std::to_string(board.difficulty));
    engine.register_template(path, [board, path](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
      return build_level(scene, parent, board, path);
    });
  }
}

}  // namespace scenes
