/*
 * Builds an ordered list of folders, probes it for the level folder, then looks for the fonts
 * under whichever folder was chosen. The executable's path feeds the first candidate, so an empty
 * path merely drops that candidate. The probes report through an error code, so a folder that
 * cannot be examined counts as absent instead of throwing.
 */
#include "app/AssetDirs.h"

#include <filesystem>
#include <system_error>

#include "core/SceneNames.h"

namespace fs = std::filesystem;

namespace app {

std::vector<std::string> asset_dir_candidates(const std::string& exe) {
  std::vector<std::string> out;
  if (!exe.empty()) out.push_back((fs::path(exe).parent_path() / TAUT_INSTALLED_ASSET_DIR).lexically_normal().string());
  if (std::string configured = TAUT_CONFIGURED_ASSET_DIR; !configured.empty()) out.push_back(configured);
  out.push_back(TAUT_DEFAULT_ASSET_DIR);
  return out;
}

AssetDirs find_asset_dirs(const std::string& exe) {
  const std::vector<std::string> candidates = asset_dir_candidates(exe);
  // The last candidate is pushed unconditionally, so the list is not empty and a failed search
  // still returns a folder.
  AssetDirs dirs{candidates.back(), {}};
  std::error_code ec;
  for (const std::string& dir : candidates) {
    if (fs::is_directory(fs::path(dir) / taut::kLevelFolder, ec)) {
      dirs.assets = dir;
      break;
    }
  }
  const fs::path fonts = fs::path(dirs.assets) / "fonts";
  if (fs::is_regular_file(fonts / "DejaVuSans.ttf", ec) && fs::is_regular_file(fonts / "DejaVuSans-Bold.ttf", ec))
    dirs.fonts = fonts.string();
  return dirs;
}

std::string executable_path(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  if (!argv0 || !*argv0) return {};
  // A bare name was found on PATH, where nothing can be said of its folder.
  if (std::string(argv0).find('/') == std::string::npos) return {};
  fs::path given = fs::absolute(argv0, ec);
  return ec ? std::string() : given.string();
}

}  // namespace app
