// The worker touches nothing but the puzzle model: the engine is only reached from publish(),
// on the main thread.
#include "scenes/LevelMaker.h"

#include <chrono>
#include <string>
#include <thread>

#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Threads.h"
#include "scenes/Templates.h"

namespace scenes {

namespace {
// The game keeps a core for itself; the level is the same on any number of threads.
int worker_threads() { return std::max(1, puzzle::generator_threads() - 1); }
}  // namespace

LevelMaker::~LevelMaker() {
  // A search under way finishes before the maker goes: its future waits for it.
  for (auto& [n, result] : under_way_) {
    if (result.valid()) result.wait();
  }
}

void LevelMaker::want(int n) {
  if (n < 1 || published_.count(n) || under_way_.count(n)) return;
  const tool::Recipe recipe = tool::past_pack_recipe(n);
  const auto policy = engine::kHaveThreads ? std::launch::async : std::launch::deferred;
  under_way_.emplace(n, std::async(policy, [recipe] { return tool::make(recipe, worker_threads()); }));
}

void LevelMaker::publish(engine::Engine& engine, int needed, bool wait) {
  wait = wait || !engine::kHaveThreads;
  if (wait && needed > 0) want(needed);
  for (auto it = under_way_.begin(); it != under_way_.end();) {
    const int n = it->first;
    std::future<std::optional<tool::Made>>& result = it->second;
    const bool now = wait && n == needed;
    if (!now && result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    std::optional<tool::Made> made = result.get();
    it = under_way_.erase(it);
    published_.insert(n);
    const std::string path = taut::generated_level_template(n);
    if (!made) {
      // Every seed the recipe allows came up empty: the pack's file for the number stands in.
      const std::string wrapped = taut::level_template(taut::SceneManagement::RegularIndexFor(n, std::max(1, max_level_)));
      engine::log_info("[levels] no level could be made for level " + std::to_string(n) + "; " + wrapped +
                       " is played instead");
      if (engine.has_template(wrapped)) {
        engine.register_template(path, [wrapped](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
          return *scene.engine().instantiate(wrapped, parent);
        });
      }
      continue;
    }
    const puzzle::Level& level = made->level;
    engine::log_info("[levels] generated level " + std::to_string(n) + ": seed " + std::to_string(made->seed) + ", " +
                     std::to_string(level.width()) + "x" + std::to_string(level.height()) + ", grade " +
                     std::to_string(level.difficulty));
    engine.register_template(path, [level, path](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
      return build_level(scene, parent, level, path);
    });
  }
}

}  // namespace scenes
