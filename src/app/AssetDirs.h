// Where a run of the taut binary finds its levels and fonts: installed beside the executable
// (bin/../share/taut), else in the folder the build was configured with (TAUT_ASSET_DIR), else
// in the source tree the build folder was made from. So the installed game runs wherever it is
// installed to, and a build folder runs without installing.
#pragma once

#include <string>
#include <vector>

namespace app {

struct AssetDirs {
  std::string assets;  // holds LevelData/
  std::string fonts;   // holds the two DejaVu faces; empty: the window front end's own folder
};

// The folders tried, best first, for the executable at `exe`.
std::vector<std::string> asset_dir_candidates(const std::string& exe);
// The first candidate that holds LevelData/, else the last one (the game then says what is
// missing there); its fonts/ folder when both faces are in it.
AssetDirs find_asset_dirs(const std::string& exe);
// The running program's own file, or `argv0` where the system does not say.
std::string executable_path(const char* argv0);

}  // namespace app
