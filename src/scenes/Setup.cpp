// Registration of scenes and templates. Level files are read once, here (ahead, in prepare()): a
// file the loader refuses is reported with its file, line and reason and is simply not a
// template, so the game says on screen that the level cannot be loaded, as for any missing one.
#include "scenes/Setup.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Threads.h"
#include "puzzle/BoardCode.h"
#include "puzzle/LevelFile.h"
#include "puzzle/LevelNames.h"
#include "scenes/GameScene.h"
#include "scenes/Sounds.h"
#include "scenes/Templates.h"

namespace scenes {

namespace fs = std::filesystem;

namespace {
// Why the game cannot read its levels from dir, or empty when it can.
std::string asset_problem(const fs::path& dir) {
  std::error_code ec;
  const fs::path levels = dir / taut::kLevelFolder;
  const std::string expected = "; the asset folder is the one that holds " + taut::level_template(1) + taut::kLevelFileExtension;
  if (!fs::exists(dir, ec)) return "the asset folder " + dir.string() + " does not exist" + expected;
  if (!fs::is_directory(dir, ec)) return dir.string() + " is a file, not an asset folder" + expected;
  if (fs::is_directory(levels, ec)) return {};
  if (dir.filename() == taut::kLevelFolder || fs::exists(dir / puzzle::level_file_in_folder(false, 1), ec))
    return dir.string() + " is the level folder itself; give the folder that holds it (" +
           dir.lexically_normal().parent_path().string() + ")";
  return dir.string() + " has no " + taut::kLevelFolder + " folder" + expected;
}

// Registers template_name(i) for every file of the series that loaded, and returns the
// contiguous count from 1.
int register_levels(engine::Engine& engine, const puzzle::LevelSeries& series, std::string (*template_name)(int),
                    Registration& reg, std::vector<std::optional<puzzle::GridSize>>& sizes,
                    std::vector<std::string>& codes, std::optional<puzzle::Level>* first = nullptr) {
  int count = 0;
  int& rejected = reg.rejected;
  for (const puzzle::LoadResult& result : series.files) {
    const int i = ++count;
    std::string path = template_name(i);
    if (!result.ok()) {
      engine::log_info("[levels] rejected " + result.message());
      ++rejected;
      // No board is shown for it, so it has no size.
      sizes.resize(static_cast<std::size_t>(i));
      codes.resize(static_cast<std::size_t>(i));
      continue;
    }
    puzzle::Level level = *result.level;
    if (first && i == 1) *first = level;
    sizes.resize(static_cast<std::size_t>(i), level.size);
    codes.resize(static_cast<std::size_t>(i), puzzle::board_code(level));
    engine.register_template(path, [level, path](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
      return build_level(scene, parent, level, path);
    });
  }
  if (!series.gap.empty()) {
    reg.gaps.push_back(series.gap);
    engine::log_info("[levels] " + reg.gaps.back());
  }
  return count;
}

// The player's today: the local calendar date.
puzzle::Date local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return puzzle::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

Preparation prepare(const Options& options) {
  // Where there are no threads it is all done in line, when registration asks for it.
  const auto policy = engine::kHaveThreads ? std::launch::async : std::launch::deferred;
  Preparation p;
  p.content = std::async(policy, [dir = options.asset_dir] {
    Preparation::Content c;
    fs::path assets(dir);
    c.asset_problem = asset_problem(assets);
    if (c.asset_problem.empty()) {
      c.regular = puzzle::read_level_series(dir, false);
      c.boss = puzzle::read_level_series(dir, true);
    }
    sounds();
    return c;
  });
  return p;
}

Registration register_all(engine::Engine& engine, const Options& options) {
  return register_all(engine, options, prepare(options));
}

Registration register_all(engine::Engine& engine, const Options& options, Preparation preparation) {
  Registration reg;
  fs::path assets(options.asset_dir);
  std::optional<puzzle::Level> first_level;
  std::vector<std::optional<puzzle::GridSize>> regular_sizes, boss_sizes;
  std::vector<std::string> regular_codes, boss_codes;
  const Preparation::Content content = preparation.content.get();
  reg.asset_problem = content.asset_problem;
  if (reg.asset_problem.empty()) {
    reg.max_level = register_levels(engine, content.regular, taut::level_template, reg, regular_sizes, regular_codes, &first_level);
    reg.boss_level = register_levels(engine, content.boss, taut::boss_level_template, reg, boss_sizes, boss_codes);
  } else {
    engine::log_info("[levels] " + reg.asset_problem);
  }
  if (reg.max_level == 0 && reg.asset_problem.empty()) engine::log_info("[levels] no level files under " + (assets / taut::kLevelFolder).string());
  register_band_template(engine);
  register_audio_source_template(engine);

  GameSceneConfig config;
  config.max_level = options.max_level_override > 0 ? options.max_level_override : reg.max_level;
  config.boss_level = options.boss_level_override > 0 ? options.boss_level_override : reg.boss_level;
  config.first_level = first_level;
  config.regular_sizes = regular_sizes;
  config.boss_sizes = boss_sizes;
  config.regular_codes = regular_codes;
  config.boss_codes = boss_codes;
  config.languages = options.languages;
  config.reduced_motion = options.reduced_motion;
  config.maker = std::make_shared<LevelMaker>(std::max(1, config.max_level),
                                              options.make_over_frames ? LevelMaker::Where::Frames : LevelMaker::kWhere);
  if (options.work_clock) config.maker->set_clock(options.work_clock);
  config.today = options.today ? *options.today : local_today();
  if (options.board) {
    const std::string path = taut::board_template(options.board_code);
    engine.register_template(path, [level = *options.board, path](engine::Scene& scene, engine::GameObject* parent)
                                       -> engine::GameObject& { return build_level(scene, parent, level, path); });
    config.run->side_board = path;
    config.run->side_board_name = "Shared board";
    engine::log_info("[levels] board " + options.board_code + ": " + std::to_string(options.board->width()) + "x" +
                     std::to_string(options.board->height()));
  }
  // The first board of the run is started now, while the window opens.
  const taut::Progress saved = taut::Progress::Read(engine.prefs());
  if (taut::SceneManagement::IsMadeLevel(saved, saved.RawLevel(), std::max(1, config.max_level)))
    config.maker->want(saved.RawLevel());
  engine.register_scene(taut::kStartScene, [](engine::Scene& s) { build_start_scene(s); });
  engine.register_scene(taut::kGameScene, [config](engine::Scene& s) { build_game_scene(s, config); });
  return reg;
}

}  // namespace scenes
