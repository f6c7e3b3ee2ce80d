// Registration of scenes and templates. Level files are read once, here: a file the loader
// refuses is reported with its file, line and reason and is simply not a template, so the game
// falls back as it does for any missing template.
#include "scenes/Setup.h"

#include <filesystem>
#include <optional>

#include "core/SceneNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "puzzle/LevelFile.h"
#include "scenes/GameScene.h"
#include "scenes/Templates.h"

namespace scenes {

namespace fs = std::filesystem;

namespace {
// Registers template_name(i) for every "<asset_dir>/<template_name(i)>.level" and returns the
// contiguous count from 1.
int register_levels(engine::Engine& engine, const fs::path& asset_dir, std::string (*template_name)(int),
                    int& rejected, std::vector<puzzle::GridSize>& sizes, std::optional<puzzle::Level>* first = nullptr) {
  int count = 0;
  for (int i = 1;; ++i) {
    std::string path = template_name(i);
    fs::path file = asset_dir / (path + taut::kLevelFileExtension);
    std::error_code ec;
    if (!fs::exists(file, ec)) break;
    count = i;
    puzzle::LoadResult result = puzzle::load_playable_level(file.string());
    if (!result.ok()) {
      engine::log_info("[levels] rejected " + result.message());
      ++rejected;
      // The game falls back to the first template for it.
      sizes.resize(static_cast<std::size_t>(i), sizes.empty() ? puzzle::GridSize::x3_3 : sizes.front());
      continue;
    }
    puzzle::Level level = *result.level;
    if (first && i == 1) *first = level;
    sizes.resize(static_cast<std::size_t>(i), level.size);
    engine.register_template(path, [level, path](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
      return build_level(scene, parent, level, path);
    });
  }
  return count;
}
}  // namespace

Registration register_all(engine::Engine& engine, const Options& options) {
  Registration reg;
  fs::path assets(options.asset_dir);
  std::optional<puzzle::Level> first_level;
  std::vector<puzzle::GridSize> regular_sizes, boss_sizes;
  reg.max_level = register_levels(engine, assets, taut::level_template, reg.rejected, regular_sizes, &first_level);
  reg.boss_level = register_levels(engine, assets, taut::boss_level_template, reg.rejected, boss_sizes);
  if (reg.max_level == 0) engine::log_info("[levels] no level files under " + (assets / taut::kLevelFolder).string());
  register_band_template(engine);
  register_audio_source_template(engine);

  GameSceneConfig config;
  config.max_level = options.max_level_override > 0 ? options.max_level_override : reg.max_level;
  config.boss_level = options.boss_level_override > 0 ? options.boss_level_override : reg.boss_level;
  config.first_level = first_level;
  config.regular_sizes = regular_sizes;
  config.boss_sizes = boss_sizes;
  engine.register_scene(taut::kStartScene, [](engine::Scene& s) { build_start_scene(s); });
  engine.register_scene(taut::kGameScene, [config](engine::Scene& s) { build_game_scene(s, config); });
  return reg;
}

}  // namespace scenes
