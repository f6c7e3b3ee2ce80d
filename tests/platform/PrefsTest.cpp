// The preference store on disk: values survive a reload, writes replace the file whole, a damaged
// file is moved aside and the store starts from defaults, and bad keys are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void write_all(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PrefsTest : public ::testing::Test {
 public:
  std::string dir, path;
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "taut-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = dir + "/prefs.txt";
  }
  void TearDown() override { fs::remove_all(dir); }
  // Everything in the directory but the preference file itself.
  std::vector<std::string> others() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "prefs.txt") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PrefsTest, ValuesSurviveAReload) {
  {
    PreferenceStore p(path);
    EXPECT_EQ(p.get_int("SceneSaved", 1), 1);
    EXPECT_TRUE(p.set_int("SceneSaved", 7));
    EXPECT_TRUE(p.set_int("coin", -25));
    EXPECT_TRUE(p.set_int("qn_savedStageIndex_3", INT_MAX));
    EXPECT_TRUE(p.set_int("gem", INT_MIN));
    EXPECT_TRUE(p.set_int("gone", 1));
    EXPECT_TRUE(p.delete_key("gone"));
    EXPECT_TRUE(p.set_int("SceneSaved", 8));  // the last write wins
  }
  PreferenceStore again(path);
  const std::map<std::string, int, std::less<>> expected = {
      {"SceneSaved", 8}, {"coin", -25}, {"gem", INT_MIN}, {"qn_savedStageIndex_3", INT_MAX}};
  EXPECT_EQ(again.values(), expected);
  EXPECT_FALSE(again.has_key("gone"));
  EXPECT_EQ(again.get_int("gone", 42), 42);
  EXPECT_TRUE(again.delete_all());
  EXPECT_TRUE(PreferenceStore(path).values().empty());
}

TEST_F(PrefsTest, EveryWriteReplacesTheFileWholeAndLeavesNothingBehind) {
  PreferenceStore p(path);
  ASSERT_TRUE(p.set_int("a", 1));
  for (int i = 0; i < 3; ++i) {
    ino_t before = inode_of(path);
    ASSERT_TRUE(p.set_int("a", 2 + i));
    // A rename puts a new file in place; writing into the old one would keep its inode.
    EXPECT_NE(inode_of(path), before);
    EXPECT_TRUE(others().empty()) << others().front();
  }
  EXPECT_EQ(read_all(path), std::string(PreferenceStore::kHeader) + "\na 4\n");
}

TEST_F(PrefsTest, AWriteThatCannotCompleteLeavesTheOldFileIntact) {
  PreferenceStore p(path);
  ASSERT_TRUE(p.set_int("coin", 10));
  std::string before = read_all(path);
  // Block the temporary file's place, so the write cannot go through.
  fs::create_directory(path + ".tmp");
  engine::LogCapture log;
  EXPECT_FALSE(p.set_int("coin", 99));
  EXPECT_EQ(p.get_int("coin"), 99);  // kept in memory all the same
  EXPECT_EQ(read_all(path), before);
  EXPECT_EQ(PreferenceStore(path).get_int("coin"), 10);
  EXPECT_TRUE(log.contains("cannot write"));
  fs::remove(path + ".tmp");
  EXPECT_TRUE(p.set_int("coin", 100));
  EXPECT_EQ(PreferenceStore(path).get_int("coin"), 100);
}

// A front end that copies files to lasting storage is told of each save that reached the file,
// and only of those: the copy must then hold what the file holds.
TEST_F(PrefsTest, OnlySavesThatReachedTheFileAreAnnounced) {
  PreferenceStore p(path);
  std::vector<std::string> seen;
  p.set_on_saved([&] { seen.push_back(read_all(path)); });
  ASSERT_TRUE(p.set_int("coin", 1));
  ASSERT_TRUE(p.delete_key("coin"));
  fs::create_directory(path + ".tmp");
  engine::LogCapture log;
  EXPECT_FALSE(p.set_int("coin", 2));
  fs::remove(path + ".tmp");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("coin 1"), std::string::npos);
  EXPECT_EQ(seen[1].find("coin"), std::string::npos);
}

TEST_F(PrefsTest, ADamagedFileIsMovedAsideAndTheStoreStartsFromDefaults) {
  const std::string header = PreferenceStore::kHeader;
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"bad header", "# some other file v1\ncoin 5\n"},
      {"no header", "coin 5\ngem 2\n"},
      {"empty", ""},
      {"header cut short", header.substr(0, 10)},
      {"cut inside a key", header + "\nSceneSaved 4\nco"},
      {"cut after a key", header + "\nSceneSaved 4\ncoin "},
      {"cut inside a value", header + "\nSceneSaved 4\ncoin 12"},
      {"not a number", header + "\ncoin twelve\n"},
      {"too big a number", header + "\ncoin 99999999999\n"},
      {"no value", header + "\ncoin\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_all(path, c.text);
    engine::LogCapture log;
    PreferenceStore p(path);
    EXPECT_TRUE(p.values().empty());
    EXPECT_EQ(p.get_int("SceneSaved", 1), 1);
    // The log line names where the file went, and the file there is the damaged one, unchanged.
    std::string aside = path + (n == 0 ? ".damaged" : ".damaged." + std::to_string(n));
    ++n;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("moved it aside to " + aside), std::string::npos) << log.lines()[0];
    EXPECT_EQ(read_all(aside), c.text);
    EXPECT_FALSE(fs::exists(path));
    // The next write starts a good file.
    EXPECT_TRUE(p.set_int("coin", 3));
    EXPECT_EQ(PreferenceStore(path).values(), (std::map<std::string, int, std::less<>>{{"coin", 3}}));
  }
}

TEST_F(PrefsTest, ACutFileNeverLoadsAWrongValue) {
  // Cut a good file at every byte: the store either loads a set of whole entries with their true
  // values, or moves the file aside. It never reads "coin 12" out of "coin 123".
  std::string good;
  {
    PreferenceStore p(path);
    p.set_int("SceneSaved", 23);
    p.set_int("coin", 123);
    p.set_int("gem", -45);
    good = read_all(path);
  }
  PreferenceStore truth(path);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write_all(path, good.substr(0, cut));
    engine::LogCapture log;
    PreferenceStore p(path);
    for (auto& [k, v] : p.values()) EXPECT_EQ(v, truth.get_int(k)) << k;
    if (!fs::exists(path)) {
      EXPECT_TRUE(p.values().empty());
    }
  }
}

TEST_F(PrefsTest, KeysWithSpacesOrControlCharactersAreRefused) {
  PreferenceStore p(path);
  ASSERT_TRUE(p.set_int("ok", 1));
  std::string before = read_all(path);
  for (const char* key : {"two words", "", " lead", "trail ", "tab\tkey", "new\nline"}) {
    SCOPED_TRACE(std::string("key \"") + key + "\"");
    engine::LogCapture log;
    EXPECT_FALSE(p.set_int(key, 5));
    EXPECT_FALSE(p.has_key(key));
    EXPECT_TRUE(log.contains("refused"));
  }
  EXPECT_EQ(read_all(path), before);
  EXPECT_EQ(PreferenceStore(path).values().size(), 1u);
}

TEST(Prefs, AStoreWithoutAFileKeepsValuesInMemory) {
  PreferenceStore p;
  EXPECT_TRUE(p.set_int("sound", 1));
  EXPECT_EQ(p.get_int("sound"), 1);
  EXPECT_TRUE(p.path().empty());
}

}  // namespace
