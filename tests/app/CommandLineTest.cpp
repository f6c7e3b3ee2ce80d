// The command line reader: a table of lines it must refuse, each with the words of its one-line
// reason, and a table of lines it must read, each with what it reads them as.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::Action;
using app::CommandLine;
using app::parse_command_line;
using app::PrefsCommand;
using Args = std::vector<std::string>;

// Builds the label that names a row in a failure report: {"--frames", "nan"} becomes "--frames
// nan", and a row without words becomes an empty string. Words are not quoted, so the argument "
// 5" shows only as a double space.
std::string joined(const Args& args) {
  std::string s;
  // The parentheses matter: + binds tighter than ?:, so without them the empty first case would
  // add nothing, s would stay empty and every word would be lost.
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// Each row is parsed on its own and must fail, carry the expected words in its error and keep that
// error on one line. Rows sit at the edges of what is accepted: 9223372036854775808 is one past
// the largest frame count, and the next test reads 9223372036854775807 as good.
TEST(CommandLine, RefusesEachBadLineWithOneLineSayingWhy) {
  struct Case {
    // The words as typed after the program name, which is not part of the row.
    Args args;
    // A part of the error, not the whole of it. One row for an option usually spells out the range
    // and the quoted input; its other rows repeat just the opening words.
    std::string says;
  };
  // Order within a row counts: "--frames nan --help" is refused here, while "--help --frames nan"
  // in the next test asks for help, so whichever comes first decides. The row with the raw escape
  // byte expects it back as the four visible characters \x1b.
  const Case cases[] = {
      // Whole numbers are whole numbers of their type's range: no wrapping, no truncation.
      {{"--frames", "18446744073709551615"}, "--frames needs a whole number from 0 to 9223372036854775807, got \"18446744073709551615\""},
      {{"--frames", "9223372036854775808"}, "--frames needs a whole number"},
      {{"--frames", "nan"}, "--frames needs a whole number"},
      {{"--frames", "inf"}, "--frames needs a whole number"},
      {{"--frames", "1.5"}, "--frames needs a whole number"},
      {{"--frames", "1e3"}, "--frames needs a whole number"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--frames", "+5"}, "--frames needs a whole number"},
      {{"--frames", " 5"}, "--frames needs a whole number"},
      {{"--frames", "5x"}, "--frames needs a whole number"},
      {{"--frames", "0x10"}, "--frames needs a whole number"},
      {{"--seed", "1.5"}, "--seed needs a whole number from 0 to 18446744073709551615, got \"1.5\""},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--autoplay", "3e9"}, "--autoplay needs a whole number from 0 to 2147483647, got \"3e9\""},
      {{"--autoplay", "3000000000"}, "--autoplay needs a whole number"},
      {{"--autoplay", "2.0"}, "--autoplay needs a whole number"},
      // Seconds are finite and not negative.
      {{"--seconds", "nan"}, "--seconds needs a finite number of seconds, 0 or more, got \"nan\""},
      {{"--seconds", "inf"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "infinity"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "1e999"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "-1"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "-0"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "0x1p3"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "."}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "1e"}, "--seconds needs a finite number of seconds"},
      {{"--seconds", "2s"}, "--seconds needs a finite number of seconds"},
      {{"--window-size", "1000"}, "--window-size needs WIDTHxHEIGHT, each 64 to 8192 pixels, got \"1000\""},
      {{"--window-size", "1000x"}, "--window-size needs WIDTHxHEIGHT"},
      {{"--window-size", "10x560"}, "--window-size needs WIDTHxHEIGHT"},
      {{"--window-size", "1000x560.5"}, "--window-size needs WIDTHxHEIGHT"},
      {{"--safe-area", "59,0,34"}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT, each 0 to 4096 pixels, got \"59,0,34\""},
      {{"--safe-area", "59,0,34,0,1"}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
      {{"--safe-area", "59,-1,34,0"}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
      {{"--safe-area", "59,,34,0"}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
      // A value that is another option is not taken as the value.
      {{"--data-dir", "--headless"}, "--data-dir needs a value, not the option \"--headless\" (write --data-dir=VALUE"},
      {{"--screenshot", "--frames"}, "--screenshot needs a value, not the option \"--frames\""},
      {{"--frames", "--seed", "3"}, "--frames needs a value, not the option \"--seed\""},
      {{"--input"}, "--input needs a value"},
      {{"--input="}, "--input needs a value"},
      {{"--frames="}, "--frames needs a value"},
      {{"--headless=1"}, "--headless takes no value"},
      // Unknown words.
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--frobnicate=3"}, "unknown option \"--frobnicate\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"-"}, "unknown option \"-\""},
      {{"--frames", "nan", "--help"}, "--frames needs a whole number"},
      {{"play"}, "unknown command \"play\""},
      {{"bad\x1b[2Jname"}, "unknown command \"bad\\x1b[2Jname\""},
      // The preference tool's shapes and its numbers.
      {{"prefs"}, "prefs: expected list, get KEY, set KEY VALUE or reset"},
      {{"prefs", "list", "extra"}, "prefs: expected list"},
      {{"prefs", "get"}, "prefs: expected list"},
      {{"prefs", "set", "coin"}, "prefs: expected list"},
      {{"prefs", "set", "coin", "1.5"}, "prefs set needs a whole number from -2147483648 to 2147483647, got \"1.5\""},
      {{"prefs", "set", "coin", "2147483648"}, "prefs set needs a whole number"},
      {{"prefs", "set", "coin", "-2147483649"}, "prefs set needs a whole number"},
      {{"prefs", "set", "coin", "--5"}, "unknown option \"--5\""},
      {{"prefs", "get", "-5"}, "unknown option \"-5\""},
  };
  for (const Case& c : cases) {
    // The checks below are shared by all rows, so this trace is what tells which row failed.
    SCOPED_TRACE(joined(c.args));
    app::ParsedCommandLine parsed = parse_command_line(c.args);
    // EXPECT rather than ASSERT, so that one row wrongly accepted does not hide the results of the
    // rows after it.
    EXPECT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    // A newline at the very end counts too, so the parser must leave line ends to its caller.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
  }
}

// The counterpart of the refusals: each row must parse, and its own function then looks at the
// fields that row is about. Fields a row does not mention go unchecked, so a new default needs a
// check in a row with no words.
TEST(CommandLine, ReadsEachGoodLineAsMeant) {
  struct Case {
    Args args;
    std::function<void(const CommandLine&)> check;
  };
  const Case cases[] = {
      {{}, [](const CommandLine& c) {
         EXPECT_EQ(c.action, Action::Play);
         EXPECT_FALSE(c.headless);
         // Seconds and frames can be absent, which is not the same as 0: a later row gives
         // "--seconds 0" and reads a real 0.0 from it.
         EXPECT_FALSE(c.seconds);
         EXPECT_FALSE(c.frames);
         EXPECT_EQ(c.seed, 1u);
         EXPECT_EQ(c.autoplay, 0);
         EXPECT_TRUE(c.data_dir.empty());
       }},
      {{"--frames", "9223372036854775807", "--seed", "18446744073709551615", "--autoplay", "2147483647"},
       [](const CommandLine& c) {
         // The star reads a value that must be there, so it belongs only in rows that pass the
         // option.
         EXPECT_EQ(*c.frames, INT64_MAX);
         EXPECT_EQ(c.seed, UINT64_MAX);
         EXPECT_EQ(c.autoplay, 2147483647);
       }},
      {{"--frames", "007", "--seed", "0"}, [](const CommandLine& c) {
         // Leading zeros are accepted and do not change the number.
         EXPECT_EQ(*c.frames, 7);
         // A seed of 0 is kept as given and does not turn into the default of 1.
         EXPECT_EQ(c.seed, 0u);
       }},
      {{"--seconds", "0"}, [](const CommandLine& c) { EXPECT_EQ(*c.seconds, 0.0); }},
      {{"--seconds", "2.5"}, [](const CommandLine& c) { EXPECT_EQ(*c.seconds, 2.5); }},
      {{"--seconds", ".5"}, [](const CommandLine& c) { EXPECT_EQ(*c.seconds, 0.5); }},
      {{"--seconds", "3."}, [](const CommandLine& c) { EXPECT_EQ(*c.seconds, 3.0); }},
      {{"--seconds", "1e2"}, [](const CommandLine& c) { EXPECT_EQ(*c.seconds, 100.0); }},
      {{"--seconds", "25E-1"}, [](const CommandLine& c) { EXPECT_EQ(*c.seconds, 2.5); }},
      {{}, [](const CommandLine& c) {
         EXPECT_EQ(c.window_width, 540);
         EXPECT_EQ(c.window_height, 960);
       }},
      {{"--safe-area", "0,59,21,47"}, [](const CommandLine& c) {
         // The numbers keep their typed order: top 0, right 59, bottom 21, left 47. The extra
         // parentheses stop the macro from splitting its arguments at the commas inside the
         // braces.
         EXPECT_EQ(c.safe_area, (std::array<int, 4>{0, 59, 21, 47}));
       }},
      {{"--window-size", "1000x560"}, [](const CommandLine& c) {
         EXPECT_EQ(c.window_width, 1000);
         EXPECT_EQ(c.window_height, 560);
       }},
      // Every option with a value takes the --opt=VALUE form, which is the way to a value with --.
      {{"--data-dir=--headless", "--screenshot=--frames", "--input=a=b", "--dump-scene=d.json", "--assets=as",
        "--seconds=1.5", "--frames=3", "--seed=9", "--autoplay=2"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.data_dir, "--headless");
         // The text --headless was used up as the folder's name, so it must not switch the option
         // on as well.
         EXPECT_FALSE(c.headless);
         EXPECT_EQ(c.screenshot, "--frames");
         // Only the first = separates name from value; later ones belong to the value.
         EXPECT_EQ(c.input, "a=b");
         EXPECT_EQ(c.dump_scene, "d.json");
         EXPECT_EQ(c.assets, "as");
         // Exact comparison works because 1.5 has an exact binary form, as do the other seconds in
         // this table.
         EXPECT_EQ(*c.seconds, 1.5);
         EXPECT_EQ(*c.frames, 3);
         EXPECT_EQ(c.seed, 9u);
         EXPECT_EQ(c.autoplay, 2);
       }},
      // A value may start with one dash; only -- marks an option.
      {{"--data-dir", "-dir", "--input", "-"}, [](const CommandLine& c) {
         EXPECT_EQ(c.data_dir, "-dir");
         // A lone dash is fine as a value, though the same word standing by itself is refused as
         // an unknown option.
         EXPECT_EQ(c.input, "-");
       }},
      {{"--headless", "--accept-boss", "--fail-social-init", "--autoplay", "3"}, [](const CommandLine& c) {
         EXPECT_TRUE(c.headless);
         EXPECT_TRUE(c.accept_boss);
         EXPECT_TRUE(c.fail_social);
         // Three options without values come first; had one of them swallowed its neighbour, a
         // check here would fail.
         EXPECT_EQ(c.autoplay, 3);
       }},
      {{"--help", "--frames", "nan"}, [](const CommandLine& c) { EXPECT_EQ(c.action, Action::Help); }},
      {{"-h"}, [](const CommandLine& c) { EXPECT_EQ(c.action, Action::Help); }},
      {{"--version"}, [](const CommandLine& c) { EXPECT_EQ(c.action, Action::Version); }},
      // Negative values are values after "prefs set KEY", and options may come anywhere.
      {{"prefs", "set", "coin", "-5", "--data-dir", "d"}, [](const CommandLine& c) {
         EXPECT_EQ(c.action, Action::Prefs);
         EXPECT_EQ(c.prefs.verb, PrefsCommand::Verb::Set);
         EXPECT_EQ(c.prefs.key, "coin");
         // The place after the key is what makes -5 a number: "prefs get -5" is refused as an
         // unknown option.
         EXPECT_EQ(c.prefs.value, -5);
         EXPECT_EQ(c.data_dir, "d");
       }},
      {{"--data-dir=d", "prefs", "set", "gem", "-2147483648"}, [](const CommandLine& c) {
         // The lowest value that fits; -2147483649, one less, is among the refusals.
         EXPECT_EQ(c.prefs.value, INT32_MIN);
         EXPECT_EQ(c.data_dir, "d");
       }},
      {{"prefs", "set", "coin", "2147483647"}, [](const CommandLine& c) { EXPECT_EQ(c.prefs.value, INT32_MAX); }},
      {{"prefs", "get", "coin"}, [](const CommandLine& c) {
         EXPECT_EQ(c.prefs.verb, PrefsCommand::Verb::Get);
         EXPECT_EQ(c.prefs.key, "coin");
       }},
      {{"prefs", "list"}, [](const CommandLine& c) { EXPECT_EQ(c.prefs.verb, PrefsCommand::Verb::List); }},
      {{"prefs", "reset"}, [](const CommandLine& c) { EXPECT_EQ(c.prefs.verb, PrefsCommand::Verb::Reset); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    app::ParsedCommandLine parsed = parse_command_line(c.args);
    // ASSERT here, unlike in the refusal loop, because the next line reads the parsed value, which
    // a failed parse does not supply. The first refused row therefore ends the test and later rows
    // do not run.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    c.check(*parsed.value);
  }
}

}  // namespace
