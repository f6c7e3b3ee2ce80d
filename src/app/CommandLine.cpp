// The taut binary's command line: every option is one row of a table, every number is read
// strictly for its type and range, and a mistake comes back as one line instead of a guess.
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/FileIO.h"
#include "puzzle/BoardCode.h"

namespace app {

// This text is written by hand, apart from kOptions, so an option added, renamed or removed there
// has to be changed here too. It is a raw string: line breaks and spacing are kept as they stand.
const char* const kUsage = R"(taut - stretch rubber bands over numbered cells

usage:
  taut [options]                    play (a window; headless when there is no display)
  taut prefs list                   show saved progress and settings
  taut prefs get KEY                print one saved value (nothing and exit 1 when absent)
  taut prefs set KEY VALUE          store a whole number (negative ones too)
  taut prefs reset                  forget everything saved

options (a value may also be written --option=VALUE, the only way to give one that
starts with --):
  --headless            no window; frames advance at a fixed 1/60 s
  --data-dir DIR        preferences, log and outside-service records (default
                        $XDG_DATA_HOME/taut or ~/.local/share/taut)
  --seconds S           stop after S seconds of game time
  --frames N            stop after N frames
  --seed N              seed of the game's random generator (default 1)
  --input FILE          play an input script (see below)
  --screenshot FILE     write a PNG of the window after --seconds (default 3)
  --window-size WxH     the window's size in pixels (default 540x960; 1000x560 is landscape)
  --safe-area T,R,B,L   pixels a notch or home bar covers at the top, right, bottom and
                        left, as on a phone (59,0,34,0 held upright); default none
  --dump-scene FILE     write the live scene as JSON when the run ends
  --autoplay N          play N levels from the saved progress through the pointer
  --accept-boss         with --autoplay: accept boss offers and play them
  --fail-social-init    make the social-network start-up fail (to test that path)
  --today YYYY-MM-DD    the date the daily puzzle is of (default: today's, local time)
  --board CODE          play the board of a board code first (taut-levels code FILE
                        makes one); a damaged code, or one whose board has not exactly one
                        solution, is refused
  --assets DIR          the folder holding LevelData/ (default: share/taut beside the
                        installed binary, else the one the build was made with)
  --help, --version

input scripts: one event per line, "<seconds> <command>", # starts a comment:
  0.5 click PlayButton            click a button by its object's name
  1.0 press 270 480               pointer down at pixels from the top-left
  1.1 move board 2 -1             pointer to a board point (x, z) through the camera
  1.2 release                     pointer up
  2.0 drag board 0 0 3 -3 0.4     press, move over 0.4 s, release
  3.0 key A                       a key press (also Space, Return, Left, Right, Up, Down,
                                  Escape, F1, F2, and letters as Ctrl+Z or Ctrl+Shift+Z)
  4.0 quit
)";

namespace {

// Words are echoed in messages; a stray control byte must not reach the terminal as itself.
std::string quoted(const std::string& s) { return "\"" + engine::printable(s) + "\""; }

// Two dashes alone count as well, but "-5" does not, which lets a negative number through where a
// value is expected.
bool starts_with_dashes(const std::string& s) { return s.size() >= 2 && s[0] == '-' && s[1] == '-'; }

// Digits only (and a leading minus for signed types): no sign of plus, no spaces, no fraction, no
// exponent, nothing after; a value out of the type's range is refused, never wrapped or clamped.
template <class T>
std::optional<T> whole_number(const std::string& s, T min, T max) {
  T v{};
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, v);
  // Each test catches a different mistake: from_chars reports overflow and a missing number
  // through ec, while "540.5" stops at the point and fails because ptr is not at the end. The
  // range is tested last, on a value known to fit the type.
  if (s.empty() || ec != std::errc() || ptr != end || v < min || v > max) return std::nullopt;
  return v;
}

template <class T>
std::string whole_number_error(const std::string& what, T min, T max, const std::string& got) {
  // The limits have to be the ones given to whole_number, or the message would contradict the
  // check.
  return what + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
         quoted(got);
}

// Plain decimal notation, an exponent allowed: 2, 0.5, .5, 1e3. No sign, so never negative; nan,
// inf and hexadecimal are not numbers of seconds, and an exponent too large to be finite is refused.
std::optional<double> seconds_value(const std::string& s) {
  std::size_t i = 0, digits = 0;
  // Advances the shared position i and returns how many digits it passed, so the caller can tell
  // an empty run from a real one.
  auto run_of_digits = [&] {
    std::size_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++n;
    return n;
  };
  digits += run_of_digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += run_of_digits();
  }
  // Digits on both sides of the point are counted together, so "2." and ".5" pass while "." and an
  // empty string do not.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused here.
    if (run_of_digits() == 0) return std::nullopt;
  }
  // Anything left over, such as the "s" in "3s", makes the whole value invalid.
  if (i != s.size()) return std::nullopt;
  // The grammar above is a subset of what strtod reads in the C locale the program runs in.
  double v = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Each option reads its value into the command line and returns an error, or nothing when fine.
using Apply = std::optional<std::string> (*)(CommandLine&, const std::string& value);

// One row of the table. takes_value tells the parser whether to claim a value, and apply gets an
// empty string when it is false. Apply is a plain function pointer, so a row's lambda cannot
// capture anything.
struct Option {
  const char* name;
  bool takes_value;
  Apply apply;
};

// The plain kinds of option: a switch that sets a flag, and a value kept as it is written.
template <bool CommandLine::*Flag>
std::optional<std::string> set_flag(CommandLine& c, const std::string&) {
  // The field is a template argument, so each switch gets its own function and still fits the
  // plain pointer in the table.
  c.*Flag = true;
  return std::nullopt;
}
template <std::string CommandLine::*Text>
std::optional<std::string> set_text(CommandLine& c, const std::string& v) {
  c.*Text = v;
  return std::nullopt;
}

using Limits64 = std::numeric_limits<int64_t>;
using LimitsSeed = std::numeric_limits<uint64_t>;
using LimitsInt = std::numeric_limits<int>;
constexpr int kMinWindowSide = 64, kMaxWindowSide = 8192;

// Names are matched whole, so the order of rows does not matter. Each row overwrites its field, so
// when an option is repeated the later value wins.
const Option kOptions[] = {
    {"--headless", false, set_flag<&CommandLine::headless>},
    {"--accept-boss", false, set_flag<&CommandLine::accept_boss>},
    {"--fail-social-init", false, set_flag<&CommandLine::fail_social>},
    {"--data-dir", true, set_text<&CommandLine::data_dir>},
    {"--input", true, set_text<&CommandLine::input>},
    {"--screenshot", true, set_text<&CommandLine::screenshot>},
    {"--dump-scene", true, set_text<&CommandLine::dump_scene>},
    {"--assets", true, set_text<&CommandLine::assets>},
    {"--seconds", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       // Stored before it is tested; a bad value leaves the field empty, but the parser then
       // discards the whole command line.
       c.seconds = seconds_value(v);
       if (!c.seconds) return "--seconds needs a finite number of seconds, 0 or more, got " + quoted(v);
       return std::nullopt;
     }},
    {"--frames", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       c.frames = whole_number<int64_t>(v, 0, Limits64::max());
       if (!c.frames) return whole_number_error<int64_t>("--frames", 0, Limits64::max(), v);
       return std::nullopt;
     }},
    {"--seed", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       auto seed = whole_number<uint64_t>(v, 0, LimitsSeed::max());
       if (!seed) return whole_number_error<uint64_t>("--seed", 0, LimitsSeed::max(), v);
       c.seed = *seed;
       return std::nullopt;
     }},
    {"--window-size", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as
       // the height, which is refused. Without an x both sides stay empty and fail the same test.
       const std::size_t x = v.find('x');
       std::optional<int> w, h;
       if (x != std::string::npos) {
         w = whole_number<int>(v.substr(0, x), kMinWindowSide, kMaxWindowSide);
         h = whole_number<int>(v.substr(x + 1), kMinWindowSide, kMaxWindowSide);
       }
       if (!w || !h)
         return "--window-size needs WIDTHxHEIGHT, each " + std::to_string(kMinWindowSide) + " to " +
                std::to_string(kMaxWindowSide) + " pixels, got " + quoted(v);
       c.window_width = *w;
       c.window_height = *h;
       return std::nullopt;
     }},
    {"--safe-area", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       std::array<int, 4> sides{};
       std::size_t at = 0;
       // Takes one number per pass, with at marking where it starts. For "59,0,34,0" the commas
       // are at 2, 4 and 7, so the numbers start at 0, 3, 5 and 8. The last pass runs to the end
       // of the text, so a fifth number ends up inside the fourth piece and is refused; too few
       // commas leave n empty.
       for (std::size_t i = 0; i < sides.size(); ++i) {
         const std::size_t comma = i + 1 < sides.size() ? v.find(',', at) : v.size();
         std::optional<int> n;
         if (comma != std::string::npos) n = whole_number<int>(v.substr(at, comma - at), 0, kMaxWindowSide / 2);
         if (!n)
           return "--safe-area needs TOP,RIGHT,BOTTOM,LEFT, each 0 to " + std::to_string(kMaxWindowSide / 2) +
                  " pixels, got " + quoted(v);
         sides[i] = *n;
         at = comma + 1;
       }
       // Set only when all four sides have been read, so there is no half-filled result.
       c.safe_area = sides;
       return std::nullopt;
     }},
    {"--today", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       c.today = puzzle::parse_date(v);
       if (!c.today) return "--today needs a date as YYYY-MM-DD, got " + quoted(v);
       return std::nullopt;
     }},
    {"--board", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       puzzle::BoardCodeResult r = puzzle::decode_board_code(v);
       if (!r.ok()) return "--board: " + r.error;
       // Both the text as given and the decoded board are kept, and only after the code has been
       // accepted.
       c.board_code = v;
       c.board = r.value;
       return std::nullopt;
     }},
    {"--autoplay", true, [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
       auto n = whole_number<int>(v, 0, LimitsInt::max());
       if (!n) return whole_number_error<int>("--autoplay", 0, LimitsInt::max(), v);
       c.autoplay = *n;
       return std::nullopt;
     }},
};

// Only the full name matches; a shortened one such as "--frame" gives null, which the parser
// reports as unknown.
const Option* find_option(const std::string& name) {
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

ParsedCommandLine failed(std::string error) { return ParsedCommandLine::fail(std::move(error)); }

// "prefs list | get KEY | set KEY VALUE | reset", from the words that were not options.
std::optional<std::string> read_prefs(const std::vector<std::string>& words, PrefsCommand& out) {
  // The caller has checked that words[0] is "prefs". With no second word the verb is empty and
  // falls through to the error at the end.
  const std::string verb = words.size() > 1 ? words[1] : "";
  // The word counts are exact, so a surplus word, as in "prefs list KEY", is an error rather than
  // ignored.
  if (verb == "list" && words.size() == 2) {
    out.verb = PrefsCommand::Verb::List;
  } else if (verb == "reset" && words.size() == 2) {
    out.verb = PrefsCommand::Verb::Reset;
  } else if (verb == "get" && words.size() == 3) {
    out.verb = PrefsCommand::Verb::Get;
    out.key = words[2];
  } else if (verb == "set" && words.size() == 4) {
    // Values are stored as int, so the number has to fit that type; here a leading minus is
    // allowed.
    auto v = whole_number<int>(words[3], LimitsInt::min(), LimitsInt::max());
    if (!v) return whole_number_error<int>("prefs set", LimitsInt::min(), LimitsInt::max(), words[3]);
    out.verb = PrefsCommand::Verb::Set;
    out.key = words[2];
    out.value = *v;
  } else {
    return std::string("prefs: expected list, get KEY, set KEY VALUE or reset");
  }
  return std::nullopt;
}

// After "prefs set KEY" the next word is the value, so a negative number is not taken for an option.
bool is_prefs_value_slot(const std::vector<std::string>& words) {
  // Exactly three words means the value is still to come. Once it is added there are four, and a
  // later "-5" is treated as an option again.
  return words.size() == 3 && words[0] == "prefs" && words[1] == "set";
}

}  // namespace

// Reads the arguments once, left to right: options take effect at once, other words are collected
// and interpreted after the loop. So options may stand before, between or after the words of a
// prefs command. The first mistake ends the reading.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so nothing after it is checked, but a mistake before it is still reported:
    // "--seed x --help" fails on the seed.
    if (arg == "--help" || arg == "-h") {
      line.action = Action::Help;
      return {line, ""};
    }
    if (arg == "--version") {
      line.action = Action::Version;
      return {line, ""};
    }
    // An empty argument is kept as a word. A lone "-" is not: it goes on as an option and is
    // reported as unknown.
    if (arg.empty() || arg[0] != '-' || (is_prefs_value_slot(words) && !starts_with_dashes(arg))) {
      words.push_back(arg);
      continue;
    }
    const std::size_t eq = arg.find('=');
    // Without an equals sign, substr takes the whole argument. One with a single dash is kept
    // whole too, and is unknown because every row's name starts with two.
    const std::string name = starts_with_dashes(arg) ? arg.substr(0, eq) : arg;
    const Option* option = find_option(name);
    if (!option) return failed("unknown option " + quoted(name));
    std::string value;
    if (eq != std::string::npos) {
      if (!option->takes_value) return failed(name + " takes no value");
      value = arg.substr(eq + 1);
    } else if (option->takes_value) {
      if (i + 1 >= args.size()) return failed(name + " needs a value");
      // Steps past the value so that the loop does not read it as an argument of its own. The
      // check that follows catches a forgotten value: in "--input --headless" the second option is
      // not taken for a file name.
      value = args[++i];
      if (starts_with_dashes(value))
        return failed(name + " needs a value, not the option " + quoted(value) + " (write " + name +
                      "=VALUE for a value that starts with --)");
    }
    // Covers both "--input=" and an empty argument after "--input".
    if (option->takes_value && value.empty()) return failed(name + " needs a value");
    if (auto error = option->apply(line, value)) return failed(*error);
  }
  if (!words.empty()) {
    // Tested after the loop, so a faulty option anywhere on the line is reported before an unknown
    // command.
    if (words[0] != "prefs") return failed("unknown command " + quoted(words[0]));
    line.action = Action::Prefs;
    if (auto error = read_prefs(words, line.prefs)) return failed(*error);
  }
  return {line, ""};
}

}  // namespace app
