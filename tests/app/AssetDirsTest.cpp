// Where the binary finds its levels and fonts: an install beside it wins, a build folder falls
// back to the source tree, and the fonts are the install's only when both faces are there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AssetDirs.h"

namespace fs = std::filesystem;

namespace {

struct Prefix {
  fs::path root;
  Prefix() {
    std::string dir = (fs::temp_directory_path() / "taut-prefix-XXXXXX").string();
    if (!::mkdtemp(dir.data())) ADD_FAILURE() << "cannot make a directory like " << dir;
    root = dir;
    fs::create_directories(root / "bin");
  }
  ~Prefix() { fs::remove_all(root); }
  std::string exe() const { return (root / "bin" / "taut").string(); }
};

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(AssetDirs, AnInstallBesideTheBinaryWinsAndTheSourceTreeIsTheLastResort) {
  Prefix prefix;
  const fs::path installed = prefix.root / "share" / "taut";
  const std::vector<std::string> candidates = app::asset_dir_candidates(prefix.exe());
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates.front(), installed.string());
  EXPECT_EQ(candidates.back(), TAUT_ASSET_DIR);

  // Nothing installed yet: the source tree's levels, and the window's own fonts.
  EXPECT_EQ(app::find_asset_dirs(prefix.exe()).assets, TAUT_ASSET_DIR);
  EXPECT_EQ(app::find_asset_dirs(prefix.exe()).fonts, "");

  fs::create_directories(installed / "LevelData");
  EXPECT_EQ(app::find_asset_dirs(prefix.exe()).assets, installed.string());
  // One face is not a font folder: the game would fail to start on the missing one.
  touch(installed / "fonts" / "DejaVuSans.ttf");
  EXPECT_EQ(app::find_asset_dirs(prefix.exe()).fonts, "");
  touch(installed / "fonts" / "DejaVuSans-Bold.ttf");
  EXPECT_EQ(app::find_asset_dirs(prefix.exe()).fonts, (installed / "fonts").string());
}

TEST(AssetDirs, AnUnknownExecutableFallsBackAndTheRunningOneIsFound) {
  EXPECT_EQ(app::find_asset_dirs("").assets, TAUT_ASSET_DIR);
  const std::string self = app::executable_path("ignored-bare-name");
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
  EXPECT_EQ(fs::path(self).filename(), "test_app");
}

}  // namespace
