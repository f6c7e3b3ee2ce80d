// The file seam under the stores: reads that refuse what is not a small regular file, writes a
// test can make fail, whole-file replacement, the lock file and the printable form of bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileIO.h"

namespace {

namespace fs = std::filesystem;
using engine::FileText;

// Each test gets its own new folder and loses it afterwards, so tests may count the files in it
// and reuse simple names. Failing disks are played by ScopedWriteFault objects: inside the
// object's block writes fail in the chosen way, and after it the same path or descriptor works
// again, which lets a test follow one file through failure and recovery. The escaping test at the
// end touches no files and does without the fixture.
class FileIOTest : public ::testing::Test {
 public:
  std::string dir;
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so it needs a writable string of our own, which then
    // holds the real folder name.
    std::string tmpl = (fs::temp_directory_path() / "taut-fileio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // caller goes on.
  void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

// The text is 6 bytes long, so a cap of 6 still reads it and a cap of 5 refuses: the cap itself is
// allowed. The pipe and the device must be refused by their kind, since an ordinary blocking open
// of a pipe with no writer would wait, and reading /dev/zero never ends. Its link shows that the
// target's kind counts, not the link's.
TEST_F(FileIOTest, ReadsOnlySmallRegularFiles) {
  const std::string file = dir + "/f", link = dir + "/zero", fifo = dir + "/fifo";
  write(file, "hello\n");
  fs::create_symlink("/dev/zero", link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::string path;
    std::size_t cap;
    FileText::Status status;
    std::string text_or_error;
  };
  const Case cases[] = {
      {"a small file", file, 6, FileText::Status::Ok, "hello\n"},
      {"one byte over the cap", file, 5, FileText::Status::Refused, dir + "/f is larger than 5 bytes"},
      {"missing", dir + "/none", 10, FileText::Status::Missing, "No such file"},
      {"a folder", dir, 10, FileText::Status::Refused, dir + " is a folder, not a file"},
      {"a pipe with no writer", fifo, 10, FileText::Status::Refused, "is a pipe, not a file"},
      {"a link to an endless device", link, 10, FileText::Status::Refused, "is a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileText r = engine::read_small_file(c.path, c.cap);
    EXPECT_EQ(r.status, c.status) << r.error;
    // Text must match exactly, but an error only has to contain the given part; a refused read
    // also hands back no partial text.
    if (c.status == FileText::Status::Ok) {
      EXPECT_EQ(r.text, c.text_or_error);
    } else {
      EXPECT_NE(r.error.find(c.text_or_error), std::string::npos) << r.error;
      EXPECT_TRUE(r.text.empty());
    }
  }
}

TEST_F(FileIOTest, AReplacementThatFailsLeavesTheOldFileAndNoTemporary) {
  const std::string path = dir + "/p";
  std::string error;
  ASSERT_TRUE(engine::replace_file(path, "old\n", &error)) << error;
  for (auto fault : {engine::WriteFault::Full, engine::WriteFault::ReadOnly, engine::WriteFault::CutShort}) {
    engine::ScopedWriteFault f(fault);
    EXPECT_FALSE(engine::replace_file(path, "new contents\n", &error));
    EXPECT_FALSE(error.empty());
  }
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "old");
  // One file means the failed attempts left nothing beside the target.
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(FileIOTest, ACutShortWriteWritesPartAndReportsAFullDisk) {
  const std::string path = dir + "/log";
  int fd = engine::open_for_write(path, O_WRONLY | O_CREAT | O_APPEND);
  ASSERT_GE(fd, 0);
  {
    engine::ScopedWriteFault f(engine::WriteFault::CutShort);
    // Cleared first, so that ENOSPC can only come from this write.
    errno = 0;
    EXPECT_FALSE(engine::write_all(fd, "0123456789"));
    EXPECT_EQ(errno, ENOSPC);
  }
  EXPECT_TRUE(engine::write_all(fd, "ab"));
  ::close(fd);
  // Half of the ten bytes went in before the fault, and "ab" was appended after them: 5 + 2 = 7.
  EXPECT_EQ(fs::file_size(path), 7u);
}

// Only the first failure in a run answers FirstFailure, so a caller can report it once; the first
// success afterwards answers Recovered, and then Ok returns. The run belongs to the LineFile, so a
// different fault in the second block still counts as the same one. The final contents show that
// no half line stays in front of "two".
TEST_F(FileIOTest, ALineFileTakesWholeLinesOrNone) {
  using R = engine::LineFile::Result;
  const std::string path = dir + "/lines";
  engine::LineFile f(path);
  EXPECT_EQ(f.append("one"), R::Ok);
  {
    engine::ScopedWriteFault cut(engine::WriteFault::CutShort);
    EXPECT_EQ(f.append("a line the disk cuts in half"), R::FirstFailure);
    EXPECT_NE(f.problem().find("No space left on device"), std::string::npos) << f.problem();
    EXPECT_EQ(f.append("another"), R::StillFailing);
  }
  {
    engine::ScopedWriteFault ro(engine::WriteFault::Full);
    EXPECT_EQ(f.append("and another"), R::StillFailing);
  }
  EXPECT_EQ(f.append("two"), R::Recovered);
  EXPECT_EQ(f.append("three"), R::Ok);
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "one\ntwo\nthree\n");
}

// The old file is 300 letters and a newline, 301 bytes against a limit of 200, so opening it is
// enough to move it. The hundred lines come to 10 * 7 + 90 * 8 = 790 bytes, so the file moves
// again several times, each time replacing the earlier ".1".
TEST_F(FileIOTest, ALineFileMovesAsideWhenFullAtStartAndWhileRunning) {
  const std::string path = dir + "/log";
  write(path, std::string(300, 'x') + "\n");
  {
    engine::LineFile f(path, 200);  // already over: the old one goes aside at once
    EXPECT_EQ(fs::file_size(path + ".1"), 301u);
    for (int i = 0; i < 100; ++i) f.append("line " + std::to_string(i));
    // Never past the limit, and the lines run on across the move.
    EXPECT_LE(fs::file_size(path), 200u);
    EXPECT_LE(fs::file_size(path + ".1"), 200u);
  }
  std::ifstream older(path + ".1"), newer(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(older, l);) lines.push_back(l);
  for (std::string l; std::getline(newer, l);) lines.push_back(l);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "line 99");
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "line " + std::to_string(100 - lines.size() + i)) << i;
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2);
}

TEST_F(FileIOTest, ALockIsHeldUntilItsOwnerLetsGo) {
  const std::string path = dir + "/taut.lock";
  std::string error;
  auto first = engine::FileLock::acquire(path, 0, &error);
  ASSERT_TRUE(first) << error;
  // The second request comes from this same process and is still refused, so the lock belongs to
  // the object that holds it and not to the process.
  EXPECT_FALSE(engine::FileLock::acquire(path, 0.1, &error));
  EXPECT_EQ(error, "held by another process");
  first.reset();
  EXPECT_TRUE(engine::FileLock::acquire(path, 0, &error)) << error;
}

TEST(FileIO, PrintableEscapesControlsAndBrokenUtf8Only) {
  struct Case {
    std::string in, out;
  };
  // The string with a zero byte needs its length, or it would end at "nul". "\xc2\x9b" is
  // well-formed UTF-8 but encodes a control character, so it is escaped; its literal is split
  // because "c1" would otherwise be read as more hex digits. The overlong form is escaped byte by
  // byte.
  const Case cases[] = {
      {"plain text 1.5", "plain text 1.5"},
      {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},
      {"bell\x07 esc\x1b[31m", "bell\\x07 esc\\x1b[31m"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\xff\xfe\xc3", "\\xff\\xfe\\xc3"},
      {"\xc2\x9b" "c1 control", "\\xc2\\x9bc1 control"},
      {"\xe0\x80\xaf overlong", "\\xe0\\x80\\xaf overlong"},
      {"del\x7f", "del\\x7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::printable(c.in), c.out) << c.out;
}

}  // namespace
