// The taut binary's command line read into what it asks for, or one line saying why it cannot be.
// The reader prints nothing and never exits, so tests and a fuzzer can call it with any words.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/Date.h"
#include "puzzle/Level.h"
#include "util/Read.h"

namespace app {

extern const char* const kUsage;

enum class Action { Play, Help, Version, Prefs };

struct PrefsCommand {
  enum class Verb { List, Get, Set, Reset };
  Verb verb = Verb::List;
  std::string key;  // get and set
  int value = 0;    // set
};

struct CommandLine {
  Action action = Action::Play;
  bool headless = false;
  std::string data_dir;  // empty: the default for this user
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  uint64_t seed = 1;
  std::string input, screenshot, dump_scene, assets;
  int autoplay = 0;
  int window_width = 540, window_height = 960;  // --window-size
  std::array<int, 4> safe_area{};                // --safe-area: pixels covered at the top, right, bottom, left
  bool accept_boss = false;
  bool fail_social = false;
  std::optional<puzzle::Date> today;  // --today: the date the daily puzzle is of
  std::string board_code;              // --board, read into `board` (refused when it is no board)
  std::optional<puzzle::Level> board;
  PrefsCommand prefs;  // with Action::Prefs
};

// Without a command line, the error is one line, without the program's name.
using ParsedCommandLine = util::Read<CommandLine>;

// The words after the program's name.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace app
