// The preference store on disk: values survive a reload, writes replace the file whole, a damaged
// file keeps its good lines and goes aside, a failing disk is said once, and bad keys are refused
// with their reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Reads in binary so that carriage returns and NUL bytes compare exactly. A file that cannot be
// opened gives an empty string, not an error.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// The stream closes on return, so the bytes are in the file before a store opens it.
void write_all(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}
// Returns 0 when the path cannot be looked up, so a missing file does not stop the test here.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Gives each test a new directory of its own, so a check on what lies beside the preference file
// sees only what that test caused.
class PrefsTest : public ::testing::Test {
 public:
  std::string dir, path;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so it needs this writable string
    // rather than a literal.
    std::string tmpl = (fs::temp_directory_path() / "taut-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = dir + "/prefs.txt";
  }
  void TearDown() override { fs::remove_all(dir); }
  // Everything in the directory but the preference file itself.
  std::vector<std::string> others() const {
    // Directory order is unspecified; sorting makes the name shown in a failure message the same
    // from run to run.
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
    // The two ends of the int range must come through the text form unchanged.
    EXPECT_TRUE(p.set_int("qn_savedStageIndex_3", INT_MAX));
    EXPECT_TRUE(p.set_int("gem", INT_MIN));
    EXPECT_TRUE(p.set_int("gone", 1));
    EXPECT_TRUE(p.delete_key("gone"));
    EXPECT_TRUE(p.set_int("SceneSaved", 8));  // the last write wins
  }
  // Built from the path alone, once the first store is gone, so what it holds can only have come
  // from the disk.
  PreferenceStore again(path);
  const std::map<std::string, int, std::less<>> expected = {
      {"SceneSaved", 8}, {"coin", -25}, {"gem", INT_MIN}, {"qn_savedStageIndex_3", INT_MAX}};
  EXPECT_EQ(again.values(), expected);
  EXPECT_FALSE(again.has_key("gone"));
  EXPECT_EQ(again.get_int("gone", 42), 42);
  EXPECT_TRUE(again.delete_all());
  // Read through yet another store, because emptying only the memory of the one above would not
  // show here.
  EXPECT_TRUE(PreferenceStore(path).values().empty());
}

TEST_F(PrefsTest, EveryWriteReplacesTheFileWholeAndLeavesNothingBehind) {
  PreferenceStore p(path);
  ASSERT_TRUE(p.set_int("a", 1));
  for (int i = 0; i < 3; ++i) {
    // The old file still exists while its replacement is being written, so the two cannot share an
    // inode number.
    ino_t before = inode_of(path);
    ASSERT_TRUE(p.set_int("a", 2 + i));
    // A rename puts a new file in place; writing into the old one would keep its inode.
    EXPECT_NE(inode_of(path), before);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(others().empty()) << others().front();
  }
  // The loop ends with i = 2, which writes 2 + 2 = 4. The exact text also shows that earlier
  // values leave no lines behind.
  EXPECT_EQ(read_all(path), std::string(PreferenceStore::kHeader) + "\na 4\n");
}

TEST_F(PrefsTest, AWriteThatCannotCompleteLeavesTheOldFileIntactAndIsSaidOnce) {
  struct Case {
    const char* what;
    engine::WriteFault fault;
    const char* reason;
  };
  // The reasons are the system's own wording for its error codes. A write cut short is reported
  // with the same reason as a full disk.
  const Case cases[] = {
      {"full disk", engine::WriteFault::Full, "No space left on device"},
      {"read-only disk", engine::WriteFault::ReadOnly, "Read-only file system"},
      {"write cut short", engine::WriteFault::CutShort, "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreferenceStore p(path);
    ASSERT_TRUE(p.set_int("coin", 10));
    std::string before = read_all(path);
    // A new capture for each case, so that the count of one message below starts from nothing.
    engine::LogCapture log;
    {
      // The fault lasts as long as this object, so the closing brace is what brings the disk back.
      // The three changes inside it make the three failed saves counted below.
      engine::ScopedWriteFault fault(c.fault);
      EXPECT_FALSE(p.set_int("coin", 99));
      EXPECT_FALSE(p.set_int("gem", 3));
      EXPECT_FALSE(p.delete_key("coin"));
    }
    EXPECT_FALSE(p.has_key("coin"));  // kept in memory all the same
    EXPECT_EQ(p.get_int("gem"), 3);
    EXPECT_TRUE(p.unsaved());
    EXPECT_EQ(p.failed_saves(), 3);
    EXPECT_NE(p.save_problem().find(c.reason), std::string::npos) << p.save_problem();
    // The file still holds coin 10 while memory has already lost coin and gained gem.
    EXPECT_EQ(read_all(path), before);
    EXPECT_TRUE(others().empty()) << others().front();
    // Three saves failed but one line is logged; a line for each failure would bury the rest of
    // the log.
    EXPECT_EQ(log.count("progress cannot be saved"), 1);
    EXPECT_TRUE(log.contains(c.reason));
    // The disk comes back: the next write puts everything in memory on it.
    EXPECT_TRUE(p.set_int("coin", 100));
    EXPECT_FALSE(p.unsaved());
    EXPECT_TRUE(log.contains("saved to " + path + " again"));
    // gem was set only while the disk was failing, so finding it here shows that a save writes the
    // whole table and not just the key that changed.
    EXPECT_EQ(PreferenceStore(path).values(), (engine::PrefValues{{"coin", 100}, {"gem", 3}}));
    // The next case opens a store on the same path and must not start with this one's values.
    fs::remove(path);
  }
}

// A front end that copies files to lasting storage is told of each save that reached the file,
// and only of those: the copy must then hold what the file holds.
TEST_F(PrefsTest, OnlySavesThatReachedTheFileAreAnnounced) {
  PreferenceStore p(path);
  std::vector<std::string> seen;
  // The callback reads the file at the moment it is called, so each entry is what a copy made then
  // would hold.
  p.set_on_saved([&] { seen.push_back(read_all(path)); });
  ASSERT_TRUE(p.set_int("coin", 1));
  ASSERT_TRUE(p.delete_key("coin"));
  engine::LogCapture log;
  {
    engine::ScopedWriteFault fault(engine::WriteFault::Full);
    EXPECT_FALSE(p.set_int("coin", 2));
  }
  // One entry for the set and one for the delete; the save that failed adds none.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("coin 1"), std::string::npos);
  EXPECT_EQ(seen[1].find("coin"), std::string::npos);
}

// Dropping a family of keys costs one write, however many there are, and none when none match.
TEST_F(PrefsTest, KeysPickedByAPredicateGoInOneWrite) {
  PreferenceStore p(path);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(p.set_int("old_" + std::to_string(i), i));
  ASSERT_TRUE(p.set_int("coin", 3));
  int saves = 0;
  // Set after the 51 writes above, so it counts only the saves made by dropping keys.
  p.set_on_saved([&] { ++saves; });
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  auto old = [](const std::string& k) { return k.rfind("old_", 0) == 0; };
  EXPECT_TRUE(p.delete_keys_if(old));
  EXPECT_EQ(saves, 1);
  // Nothing matches any more: the call still succeeds, but the count stays at 1 because no write
  // is made.
  EXPECT_TRUE(p.delete_keys_if(old));
  EXPECT_EQ(saves, 1);
  const std::map<std::string, int, std::less<>> left = {{"coin", 3}};
  EXPECT_EQ(PreferenceStore(path).values(), left);
}

TEST_F(PrefsTest, WritesUseATemporaryNameOfTheirOwnAndLeftoversOfDeadProcessesGo) {
  // A process that died mid-write left its temporary file; a live one may be writing its own.
  pid_t child = ::fork();
  // _exit leaves the child without running exit handlers or flushing buffers copied from the test
  // process.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  // The child has ended and been waited for, so its number no longer names a running process. The
  // name has the form path.tmp.process.counter.
  const std::string dead = path + ".tmp." + std::to_string(child) + ".0";
  // Carries this process's own number, so its writer counts as alive and the file must be left
  // alone.
  const std::string live = path + ".tmp." + std::to_string(::getpid()) + ".999";
  write_all(dead, "# taut preferences v1\ncoin 1");
  write_all(live, "# taut preferences v1\n");
  PreferenceStore p(path);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  // Two stores on one file each write under their own name and never clash.
  PreferenceStore q(path);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(p.set_int("a", i));
    EXPECT_TRUE(q.set_int("b", i));
  }
  // The test made this file, so the test removes it before checking that the stores left nothing
  // of theirs.
  fs::remove(live);
  EXPECT_TRUE(others().empty()) << others().front();
  // q was opened before p wrote a, so its memory holds only b. Each save replaces the whole file
  // with one store's table, and q saved last, so a is gone and b is 4.
  EXPECT_EQ(PreferenceStore(path).values(), (engine::PrefValues{{"b", 4}}));
}

TEST(Prefs, TheSerialiserReadsBackWhatItWrites) {
  // The tables cover no entries, both ends of int, a key of the greatest length and a key with
  // bytes outside ASCII.
  const engine::PrefValues tables[] = {
      {},
      {{"SceneSaved", 12}, {"coin", -5}, {"gem", INT_MIN}, {"x", INT_MAX}},
      {{std::string(PreferenceStore::kMaxKeyLength, 'k'), 1}, {"\xc3\xa9t\xc3\xa9", 2}},
  };
  for (const auto& values : tables) {
    std::string text = engine::serialise_prefs(values);
    engine::ParsedPrefs back = engine::parse_prefs(text);
    EXPECT_FALSE(back.damaged()) << back.problems.front();
    EXPECT_EQ(back.values, values);
  }
}

TEST_F(PrefsTest, ADamagedFileKeepsItsGoodLinesAndGoesAside) {
  const std::string header = PreferenceStore::kHeader;
  using V = engine::PrefValues;
  struct Case {
    const char* what;
    std::string text;
    V kept;
    const char* problem;
  };
  // The garbage text is given its length, 16, because it holds NUL bytes that would otherwise end
  // it early. In the cases cut short, the last line lacks its newline and is dropped even when it
  // looks complete: "coin 12" could be the start of a longer number.
  const Case cases[] = {
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, "line 1: not a preference file"},
      {"bad header", "# some other file v1\ncoin 5\n", {{"coin", 5}}, "line 1: not a preference file"},
      {"no header", "coin 5\ngem 2\n", {{"coin", 5}, {"gem", 2}}, "line 1: not a preference file"},
      {"empty", "", {}, "the file is empty"},
      {"header cut short", header.substr(0, 10), {}, "line 1: cut short"},
      {"cut inside a key", header + "\nSceneSaved 4\nco", {{"SceneSaved", 4}}, "line 3: cut short"},
      {"cut after a key", header + "\nSceneSaved 4\ncoin ", {{"SceneSaved", 4}}, "line 3: cut short"},
      {"cut inside a value", header + "\nSceneSaved 4\ncoin 12", {{"SceneSaved", 4}}, "line 3: cut short"},
      {"not a number", header + "\ncoin twelve\ngem 3\n", {{"gem", 3}}, "line 2: the value of coin is not a whole number"},
      {"too big a number", header + "\ncoin 99999999999\ngem 3\n", {{"gem", 3}}, "line 2: the value of coin is out of range"},
      {"no value", header + "\ncoin\ngem 3\n", {{"gem", 3}}, "line 2: expected \"key value\""},
      {"control character in a key", header + "\nco\x01in 1\ngem 3\n", {{"gem", 3}}, "line 2: a key cannot hold control"},
      {"one bad line among many", header + "\nSceneSaved 9\ncoin 5\n\xff\xfe\ngem 3\nsound 1\n",
       {{"SceneSaved", 9}, {"coin", 5}, {"gem", 3}, {"sound", 1}}, "line 4: expected"},
  };
  // Counts the files already set aside. They stay in the directory, so the first goes to
  // ".damaged", the second to ".damaged.1", the third to ".damaged.2".
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_all(path, c.text);
    engine::LogCapture log;
    PreferenceStore p(path);
    EXPECT_EQ(p.values(), c.kept);
    EXPECT_NE(p.damage().find(c.problem), std::string::npos) << p.damage();
    // The log line names where the file went, and the file there is the damaged one, unchanged.
    std::string aside = path + (n == 0 ? ".damaged" : ".damaged." + std::to_string(n));
    ++n;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(" aside to " + aside), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.problem), std::string::npos) << log.lines()[0];
    EXPECT_EQ(read_all(aside), c.text);
    // What was kept is on disk at once, in a good file; with nothing kept there is no file.
    if (c.kept.empty()) {
      EXPECT_FALSE(fs::exists(path));
    } else {
      PreferenceStore again(path);
      EXPECT_EQ(again.values(), c.kept);
      EXPECT_TRUE(again.damage().empty()) << again.damage();
    }
    // A store that met damage must still save normally afterwards, adding to what it kept.
    EXPECT_TRUE(p.set_int("coin", 3));
    V after = c.kept;
    after["coin"] = 3;
    EXPECT_EQ(PreferenceStore(path).values(), after);
    // Removes only the preference file; the ones set aside must stay for the numbering in the next
    // case to hold.
    fs::remove(path);
  }
}

TEST_F(PrefsTest, LinesEndingInCarriageReturnLineFeedRead) {
  // The text ends with an empty line, itself closed by carriage return and line feed, and that
  // must not count as damage either.
  write_all(path, std::string(PreferenceStore::kHeader) + "\r\nSceneSaved 7\r\ncoin -5\r\n\r\n");
  PreferenceStore p(path);
  EXPECT_TRUE(p.damage().empty()) << p.damage();
  EXPECT_EQ(p.values(), (engine::PrefValues{{"SceneSaved", 7}, {"coin", -5}}));
  EXPECT_TRUE(others().empty());
}

TEST_F(PrefsTest, InspectingADamagedFileReportsItAndLeavesItWhereItIs) {
  const std::string text = std::string(PreferenceStore::kHeader) + "\ncoin 5\ngem x\n";
  write_all(path, text);
  engine::LogCapture log;
  // Inspect access still parses and keeps the good lines, but it refuses writes, moves nothing and
  // logs nothing; the damage is told only through damage().
  PreferenceStore p(path, PreferenceStore::Access::Inspect);
  EXPECT_EQ(p.values(), (engine::PrefValues{{"coin", 5}}));
  EXPECT_NE(p.damage().find("line 3"), std::string::npos) << p.damage();
  EXPECT_FALSE(p.set_int("coin", 6));
  EXPECT_EQ(read_all(path), text);
  EXPECT_TRUE(others().empty()) << others().front();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, APreferenceFileThatIsNotAFileIsRefusedWithoutReadingIt) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* problem;
  };
  // Opening a pipe for reading waits for a writer, and here there is none, so a store that tried
  // to read it would hang the test. The large file is one byte over the limit, the smallest size
  // to be refused.
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(path); }, "is a folder"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "is a pipe"},
      {"too large", [&] { write_all(path, std::string(PreferenceStore::kMaxFileBytes + 1, '\n')); }, "is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the last case set aside, so that the plain ".damaged" name is free again.
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    c.make();
    // Inspecting comes first because it leaves the thing in place; the ordinary store opened next
    // moves it aside.
    PreferenceStore look(path, PreferenceStore::Access::Inspect);
    EXPECT_NE(look.damage().find(c.problem), std::string::npos) << look.damage();
    EXPECT_TRUE(fs::exists(path));
    PreferenceStore p(path);
    EXPECT_TRUE(p.values().empty());
    EXPECT_TRUE(fs::exists(path + ".damaged"));
    EXPECT_TRUE(p.set_int("coin", 1));
    EXPECT_EQ(PreferenceStore(path).get_int("coin"), 1);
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
  // Loaded before the loop wipes the directory, so it goes on giving the true values from memory.
  PreferenceStore truth(path);
  // Runs from an empty file up to one that lacks only its final newline; the whole file is left
  // out.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write_all(path, good.substr(0, cut));
    engine::LogCapture log;
    PreferenceStore p(path);
    for (auto& [k, v] : p.values()) EXPECT_EQ(v, truth.get_int(k)) << k;
    // Whatever stays on disk is what was kept, in a file that reads cleanly.
    if (fs::exists(path)) {
      PreferenceStore again(path);
      EXPECT_EQ(again.values(), p.values());
      EXPECT_TRUE(again.damage().empty()) << again.damage();
    } else {
      EXPECT_TRUE(p.values().empty());
    }
  }
}

TEST_F(PrefsTest, KeysAreRefusedWithTheirTrueReason) {
  PreferenceStore p(path);
  ASSERT_TRUE(p.set_int("ok", 1));
  std::string before = read_all(path);
  struct Case {
    std::string key;
    const char* reason;
  };
  // Positions count from 1: in "two words" the space is at index 3 and is reported as character 4.
  // The last key is one longer than the limit of 200.
  const Case cases[] = {
      {"two words", "cannot hold a space (character 4)"},
      {"", "cannot be empty"},
      {" lead", "cannot hold a space (character 1)"},
      {"tab\tkey", "cannot hold control characters (\\x09 at character 4)"},
      {"new\nline", "cannot hold control characters (\\x0a at character 4)"},
      {std::string(PreferenceStore::kMaxKeyLength + 1, 'k'), "at most 200 characters long, this one has 201"},
  };
  for (const Case& c : cases) {
    // The key is made printable first, since some cases hold a tab or a line break.
    SCOPED_TRACE("key \"" + engine::printable(c.key) + "\"");
    EXPECT_NE(PreferenceStore::key_problem(c.key).find(c.reason), std::string::npos)
        << PreferenceStore::key_problem(c.key);
    engine::LogCapture log;
    // A refused key must change neither memory nor disk; the file is compared after the loop, once
    // all the cases have been tried.
    EXPECT_FALSE(p.set_int(c.key, 5));
    EXPECT_FALSE(p.has_key(c.key));
    EXPECT_TRUE(log.contains(c.reason));
  }
  // A key of exactly the greatest length is still accepted, which fixes the limit from the other
  // side.
  EXPECT_TRUE(PreferenceStore::valid_key(std::string(PreferenceStore::kMaxKeyLength, 'k')));
  EXPECT_EQ(read_all(path), before);
  EXPECT_EQ(PreferenceStore(path).values().size(), 1u);
}

// With no path there is nothing to save to, and a set still counts as a success.
TEST(Prefs, AStoreWithoutAFileKeepsValuesInMemory) {
  PreferenceStore p;
  EXPECT_TRUE(p.set_int("sound", 1));
  EXPECT_EQ(p.get_int("sound"), 1);
  EXPECT_TRUE(p.path().empty());
}

}  // namespace
