// The log: colour markup shown as terminal colours or stripped, where each entry goes, and log
// captures that nest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

// The numbers are the tag's hex pairs in decimal: 9F7FFF gives 159, 127 and 255. Code 39 restores
// the default text colour only, not bold or the background.
const std::string kRed = "\x1b[38;2;255;0;0m", kGreen = "\x1b[38;2;0;255;0m", kBanner = "\x1b[38;2;159;127;255m",
                  kReset = "\x1b[39m";

TEST(RichText, ColourTagsBecomeTerminalColours) {
  struct Case {
    std::string in, out;
  };
  // In the nested case the inner closing tag sends red again, and only the outer one sends the
  // reset. A tag without its closing bracket is no tag and stays as text.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"<color=#FF0000>red</color> after", kRed + "red" + kReset + " after"},
      {"<color=#ff0000>lower case digits</color>", kRed + "lower case digits" + kReset},
      // Closing an inner colour goes back to the outer one, not to the default.
      {"<color=#FF0000>a<color=#00FF00>b</color>c</color>d", kRed + "a" + kGreen + "b" + kRed + "c" + kReset + "d"},
      {"<color=#9F7FFF>BANNER:</color>\n<color=#FF0000>message</color>",
       kBanner + "BANNER:" + kReset + "\n" + kRed + "message" + kReset},
      // An unclosed colour is reset at the end, so it never leaks into the next line.
      {"<color=#00FF00>open", kGreen + "open" + kReset},
      // Digits that are not a colour (none at all, too few) fall back to the default colour.
      {"<color=#>none</color>", kReset + "none" + kReset},
      {"<color=#12>short</color>", kReset + "short" + kReset},
      {"<b>bold</b> stays", "<b>bold</b> stays"},
      {"a < b > c", "a < b > c"},
      {"<color=#FF0000 never closed", "<color=#FF0000 never closed"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::rich_text_to_ansi(c.in), c.out) << c.in;
}

TEST(RichText, StrippingKeepsOnlyTheText) {
  struct Case {
    std::string in, out;
  };
  // Stripping also drops the bold tags, which the terminal version leaves in place. Other tags and
  // lone angle brackets are kept by both.
  const Case cases[] = {
      {"<color=#FF0000>red</color> and <b>bold</b>", "red and bold"},
      {"<color=#9F7FFF>BANNER:</color>\n<color=#>msg</color>", "BANNER:\nmsg"},
      {"a < b > c", "a < b > c"},
      {"<i>other tags stay</i>", "<i>other tags stay</i>"},
      {"<color=#FF0000 never closed", "<color=#FF0000 never closed"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::strip_rich_text(c.in), c.out) << c.in;
}

TEST(Log, CapturesNestAndEachSeesEveryEntryOfItsLifetime) {
  engine::LogCapture outer;
  engine::log_info("one");
  {
    engine::LogCapture inner;
    engine::log_info("two <color=#FF0000>red</color>");
    EXPECT_EQ(inner.lines(), (std::vector<std::string>{"two <color=#FF0000>red</color>"}));
  }
  engine::log_info("three");
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two <color=#FF0000>red</color>", "three"}));
  // The letter is in "two" and in "three" but not in "one". The outer capture has the entry made
  // while the inner one was alive, too.
  EXPECT_EQ(outer.count("t"), 2);
  EXPECT_TRUE(outer.contains("three"));
  EXPECT_FALSE(outer.contains("four"));
}

// Runs fn with stderr sent to a file, and returns what was written there.
template <class F>
std::string capture_stderr(F fn) {
  // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
  // buffer.
  std::string dir = (fs::temp_directory_path() / "taut-stderr-XXXXXX").string();
  if (!::mkdtemp(dir.data())) ADD_FAILURE() << "cannot make a directory like " << dir;
  std::string file = dir + "/stderr";
  // Text still buffered from before must go out while descriptor 2 points at the old target, or it
  // would end up in the file.
  std::fflush(stderr);
  // This copy is the only way back to the real stderr once dup2 has replaced descriptor 2.
  int saved = ::dup(2);
  FILE* f = std::fopen(file.c_str(), "w");
  ::dup2(::fileno(f), 2);
  fn();
  // Flushed again before the switch back, so that everything fn wrote reaches the file and none of
  // it the terminal.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(f);
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  fs::remove_all(dir);
  return ss.str();
}

TEST(Log, TheTerminalGetsColoursAndTheFileTheMarkupAsWritten) {
  std::string dir = (fs::temp_directory_path() / "taut-log-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  std::string log_file = dir + "/taut.log";
  engine::LogConfig::set_file(log_file);
  const std::string entry = "<color=#FF0000>red</color> line";
  // Colour is set by hand because stderr is a file during the capture and the result must not
  // depend on where the tests run.
  engine::LogConfig::set_stderr_colour(true);
  std::string coloured = capture_stderr([&] { engine::log_info(entry); });
  engine::LogConfig::set_stderr_colour(false);
  std::string plain = capture_stderr([&] { engine::log_info(entry); });
  engine::LogConfig::set_stderr(false);
  std::string silent = capture_stderr([&] { engine::log_info("quiet"); });
  // The log settings outlast this test, so they are put back for the tests after it; colour again
  // follows whether stderr is a terminal.
  engine::LogConfig::set_stderr(true);
  engine::LogConfig::set_stderr_colour(::isatty(2) != 0);
  engine::LogConfig::set_file("");

  EXPECT_EQ(coloured, kRed + "red" + kReset + " line\n");
  EXPECT_EQ(plain, entry + "\n");
  EXPECT_EQ(silent, "");
  std::ifstream in(log_file);
  std::stringstream ss;
  ss << in.rdbuf();
  // The file has all three entries with their markup untouched: neither the colour setting nor
  // switching stderr off affects it.
  EXPECT_EQ(ss.str(), entry + "\n" + entry + "\n" + "quiet\n");
  fs::remove_all(dir);
}

}  // namespace
