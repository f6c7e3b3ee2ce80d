// The game's set-up on a new engine.
#include "app/SetUpGame.h"

#include <utility>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace app {

DataFiles start_log(const std::string& data_dir) {
  DataFiles files(data_dir);
  // The folder must already exist here, since DataFiles only joins paths and creates nothing.
  engine::LogConfig::set_file(files.log);
  return files;
}

std::string set_up_game(engine::Engine& engine, const DataFiles& files, const scenes::Options& options,
                        scenes::Preparation content, bool fail_social) {
  // These settings stay on the engine's services even when the asset check below fails.
  engine.services().set_record_file(files.record);
  engine.services().set_clock(wall_clock);
  engine.services().set_social_init_fails(fail_social);
  // The prepared content is moved away, so another set-up needs a fresh Preparation.
  scenes::Registration reg = scenes::register_all(engine, options, std::move(content));
  if (!reg.asset_problem.empty()) return reg.asset_problem;
  engine::log_info("[app] " + std::to_string(reg.max_level) + " levels and " + std::to_string(reg.boss_level) +
                   " boss levels");
  // Callers test for an empty string, so any text returned here would count as a failure.
  return {};
}

}  // namespace app
