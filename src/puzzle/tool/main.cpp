// taut-levels: checks, solves, grades and generates level files, and rebuilds the shipped pack.
// The pack's own test runs the same check, so what passes here passes there.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Pack.h"
#include "puzzle/BoardCode.h"
#include "puzzle/Date.h"
#include "puzzle/Check.h"
#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/LevelFile.h"
#include "puzzle/LevelNames.h"
#include "puzzle/Solver.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = R"(usage: taut-levels COMMAND ...

  check DIR        check every *.level file under DIR (recursively): it loads, states a size
                   that matches its grid, has exactly one solution, its numbers fill the board,
                   are at most 20 and its bands fit the game's stretch. One line per level;
                   exits 1 if any level fails.
  solve FILE       print the solution as a grid of letters (one per band) and the bands.
  grade FILE       print the grade and how often each kind of step was needed.
  generate --size SIZE --difficulty N --seed S [--count K] [--out DIR]
                   [--min-clues N] [--max-clues N] [--search tuned|plain] [--force]
                   make K levels (seeds S, S+1, ...) and write them to DIR (default: .;
                   created if missing, but not its parents). SIZE is one of x3_3, x5_5,
                   x5_9, x9_9, x9_12 (the game's boards) or WxH, columns by rows, each
                   1 to 30 (20x20); N is a grade, 1 to 5; K is at most 100000.
                   --search plain makes the long-chain levels of the search before the
                   tuned one (the default), which the shipped pack was made with.
  daily YYYY-MM-DD  print that day's puzzle as a level file (the same on every run and machine).
  level N          print level N past the pack's end (N above its 60 regular levels) as the
                   game makes it, from its number.
  code FILE        print the board code of a level: its size, numbers and posts in one short
                   word that a link or a message can carry.
  decode CODE      print the level of a board code; a damaged code, or one whose board has not
                   exactly one solution, is refused with the reason.
  pack DIR [--force]
                   rebuild the shipped level pack into DIR from its recipe.
                   Existing files are left alone, and the command fails, unless --force.
  --help           this text.
  --version        the version of Taut this tool came with.

A value that starts with "--" is written --flag=VALUE (--out=--odd); any --flag may be.

generate and pack grade on as many threads as the machine has cores (up to 8); the levels
they make are the same on any machine.

Grades: 1 single fit, 2 lonely cell, 3 common cells, 4 what if, 5 long chain, 6 guess.
)";

// Returns the exit code as well as printing, so a caller can write "return usage_error(...)". Code
// 2 keeps a mistyped command apart from 1, which means the command ran and the answer was bad.
int usage_error(const std::string& what) {
  std::cerr << "taut-levels: " << what << "\n(run taut-levels --help for usage)\n";
  return 2;
}

// Digits only, then a range check: strtoull alone would take "1e12" as 1, "-1" as a huge
// number and wrap what does not fit.
std::optional<std::uint64_t> to_number(const std::string& s, std::uint64_t lo, std::uint64_t hi) {
  // This test lets through nothing but digits, so strtoull never sees a sign, a space or an
  // exponent. Leading zeros pass: "007" is 7.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE from an
  // earlier call would reject a good number. The check matters most when hi is UINT64_MAX: an
  // overflowing text comes back as exactly that value and would pass the range test.
  errno = 0;
  unsigned long long value = std::strtoull(s.c_str(), nullptr, 10);
  if (errno == ERANGE || value < lo || value > hi) return std::nullopt;
  return value;
}

std::string range_error(const std::string& flag, std::uint64_t lo, std::uint64_t hi, const std::string& got) {
  return "generate: --" + flag + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
         ", got \"" + got + "\"";
}

std::string minutes_seconds(double seconds) {
  // Adding a half before cutting rounds to the nearest second, and doing it before the split
  // carries into the minutes: 59.6 becomes 60 and prints as 1:00, not 0:60.
  long s = long(seconds + 0.5);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
  return buffer;
}

// A progress bar only makes sense to a person watching; logs and pipes get the plain lines.
// The bar keeps the bottom line to itself: every other line is written above it, and it is
// drawn again below.
class Progress {
 public:
  // The total > 0 test also guards draw(), which divides by the total. Whether the bar is shown is
  // settled here once, by looking at stderr alone, so sending stdout to a file keeps the bar.
  explicit Progress(int total)
      : total_(total), shown_(isatty(STDERR_FILENO) != 0 && total > 0), start_(std::chrono::steady_clock::now()) {
    draw();
  }
  // Takes the number of items finished so far, not a step. Reaching the total ends the bar's line
  // with a newline, so later output starts on a fresh line; call it with the total only once, or
  // more newlines follow.
  void update(int done) {
    done_ = done;
    draw();
    if (shown_ && done_ == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  // Call this before update() for the same item. The bar is then still unfinished, gets wiped, and
  // is drawn again under the new line. After the last update the bar's line is closed, so nothing
  // is redrawn.
  void say(std::ostream& out, const std::string& line) {
    // Bar and lines may go through different streams to one terminal, so each is flushed before
    // the other writes; otherwise buffered text could land on the bar's line.
    std::cout.flush();
    // Carriage return, then the terminal's erase-to-end-of-line sequence: it clears the bar so
    // that a shorter line leaves no remains of it behind.
    if (shown_) std::fputs("\r\033[K", stderr), std::fflush(stderr);
    out << line << "\n";
    out.flush();
    if (done_ < total_) draw();
  }

 private:
  void draw() const {
    if (!shown_) return;
    constexpr int kWidth = 30;
    // Whole-number division rounds down, so the bar is full only when everything is done: 7 of 20
    // gives 210 / 20 = 10 marks out of 30.
    const int filled = done_ * kWidth / total_;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Assumes the remaining items take as long on average as the finished ones: 4 of 10 done in 60
    // seconds gives 60 * 6 / 4 = 90, shown as 1:30. With nothing finished there is no average, and
    // the division would be by zero.
    std::string estimate = done_ > 0 ? "about " + minutes_seconds(elapsed * (total_ - done_) / done_) + " left"
                                     : "estimating the time left";
    std::fprintf(stderr, "\r\033[K[%s%s] %d/%d  %s elapsed, %s", std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(kWidth - filled), ' ').c_str(), done_, total_,
                 minutes_seconds(elapsed).c_str(), done_ == total_ ? "done" : estimate.c_str());
    std::fflush(stderr);
  }

  int total_;
  int done_ = 0;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
};

// A file already there is somebody's work: it is replaced only when asked.
bool refuse_existing(const std::string& command, const std::vector<fs::path>& paths, bool force) {
  if (force) return false;
  for (const fs::path& path : paths) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // something already there.
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) {
      std::cerr << "taut-levels: " << command << ": " << path.string() << " already exists; --force replaces it\n";
      return true;
    }
  }
  return false;
}

// The output folder may be new, but only the folder named: a mistyped parent is not made up.
bool make_output_folder(const std::string& command, const fs::path& dir) {
  std::error_code ec;
  // Unlike the check for existing files, this follows links, so a link to a folder is accepted as
  // the output folder.
  const fs::file_status st = fs::status(dir, ec);
  if (fs::is_directory(st)) return true;
  if (fs::exists(st)) {
    std::cerr << "taut-levels: " << command << ": " << dir.string() << " is not a folder\n";
    return false;
  }
  // A bare name such as "levels" has no parent part; it is to be created in the current folder, so
  // that is the one to test.
  const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec)) {
    std::cerr << "taut-levels: " << command << ": cannot create " << dir.string() << ": its parent folder "
              << parent.string() << " does not exist\n";
    return false;
  }
  // create_directory also returns false when the folder is already there, so a second look accepts
  // one that appeared since the first test.
  if (!fs::create_directory(dir, ec) && !fs::is_directory(dir, ec)) {
    std::cerr << "taut-levels: " << command << ": cannot create " << dir.string() << "\n";
    return false;
  }
  return true;
}

// A single file is accepted as well as a folder and goes through the same loop. Finding no level
// at all counts as a failure, so a wrong folder cannot pass as a pack without faults.
int cmd_check(const std::string& dir) {
  std::error_code ec;
  const bool one_file = fs::is_regular_file(dir, ec);
  if (!one_file && !fs::is_directory(dir, ec)) return usage_error("check: " + dir + " is neither a level file nor a folder");
  std::vector<std::string> paths = one_file ? std::vector<std::string>{dir} : puzzle::find_level_files(dir);
  if (paths.empty()) {
    std::cout << "no .level files under " << dir << "\n";
    return 1;
  }
  int failed = 0;
  for (const auto& path : paths) {
    puzzle::CheckResult r = puzzle::check_level_file(path);
    if (r.ok) {
      std::cout << path << " OK unique grade=" << r.grade.value << " " << r.grade.label << "\n";
    } else {
      ++failed;
      std::cout << path << " FAIL " << r.reason << "\n";
    }
  }
  // Gaps are judged over the whole list of paths, not per level, and a gap alone makes the command
  // exit with 1 even when every level is OK.
  std::vector<std::string> gaps = puzzle::numbering_gaps(paths);
  for (const auto& gap : gaps) std::cout << "GAP " << gap << "\n";
  std::cout << paths.size() << " levels checked, " << failed << " failed";
  if (!gaps.empty()) std::cout << ", " << gaps.size() << (gaps.size() == 1 ? " gap" : " gaps") << " in the numbering";
  std::cout << "\n";
  return failed == 0 && gaps.empty() ? 0 : 1;
}

// An empty result means the reason is already on stderr, so callers just return 1.
std::optional<puzzle::Level> load_or_report(const std::string& path) {
  puzzle::LoadResult loaded = puzzle::load_level_file(path);
  if (!loaded.ok()) {
    std::cerr << loaded.message() << "\n";
    return std::nullopt;
  }
  return loaded.level;
}

// One letter per band, in order. A large board has more bands than letters, so a letter comes
// round again, but never on a band that touches another of the same letter: each band still
// reads as one block in the grid.
std::vector<char> band_letters(const std::vector<puzzle::Rect>& bands) {
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  auto touch = [](const puzzle::Rect& a, const puzzle::Rect& b) {
    return a.col <= b.col + b.w && b.col <= a.col + a.w && a.row <= b.row + b.h && b.row <= a.row + a.h;
  };
  std::vector<char> out(bands.size());
  for (std::size_t k = 0; k < bands.size(); ++k) {
    for (std::size_t tried = 0; tried < letters.size(); ++tried) {
      out[k] = letters[(k + tried) % letters.size()];
      bool clash = false;
      for (std::size_t j = 0; j < k && !clash; ++j) clash = out[j] == out[k] && touch(bands[j], bands[k]);
      if (!clash) break;
    }
  }
  return out;
}

int cmd_solve(const std::string& path) {
  auto level = load_or_report(path);
  if (!level) return 1;
  puzzle::SolveResult result = puzzle::solve(*level, 2);
  if (result.count == 0) {
    // The loader's own check can often say why: a sum over the board, a number with no room.
    puzzle::LoadResult checked = puzzle::load_level_file(path);
    puzzle::require_solvable(checked);
    std::cout << (checked.ok() ? path + ": no solution" : checked.message()) << "\n";
    return 1;
  }
  std::cout << path << ": " << (result.count == 1 ? "unique solution" : "more than one solution; the first:") << "\n";
  const int w = level->width(), h = level->height();
  std::vector<std::string> grid(std::size_t(h), std::string(std::size_t(w), '.'));
  const std::vector<char> letter = band_letters(result.first);
  for (std::size_t k = 0; k < result.first.size(); ++k) {
    const puzzle::Rect& r = result.first[k];
    for (int row = r.row; row < r.row + r.h; ++row) {
      for (int col = r.col; col < r.col + r.w; ++col) grid[std::size_t(row)][std::size_t(col)] = letter[k];
    }
  }
  for (const auto& line : grid) {
    for (int c = 0; c < w; ++c) std::cout << (c ? " " : "") << line[std::size_t(c)];
    std::cout << "\n";
  }
  for (std::size_t k = 0; k < result.first.size(); ++k) {
    const puzzle::Clue& clue = level->clues[k];
    const puzzle::Rect& r = result.first[k];
    std::cout << letter[k] << ": " << clue.value << " (column " << clue.col + 1 << ", row " << clue.row + 1
              << ") -> " << r.w << "x" << r.h << " band from column " << r.col + 1 << ", row " << r.row + 1 << "\n";
  }
  return result.count == 1 ? 0 : 1;
}

int cmd_grade(const std::string& path) {
  auto level = load_or_report(path);
  if (!level) return 1;
  puzzle::Grade g = puzzle::grade(*level);
  // A level with exactly one solution passes through this block and is printed with grade 0; the
  // last line then still returns 1.
  if (g.value == 0) {
    // Grade 0 means the steps did not lead to one answer; say which way the level is broken.
    const int solutions = puzzle::solve(*level, 2).count;
    if (solutions != 1) {
      std::cout << path << ": " << (solutions == 0 ? "no solution" : "not unique: the level has more than one solution")
                << ", so it has no grade\n";
      return 1;
    }
  }
  std::cout << path << ": grade=" << g.value << " " << g.label << " effort=" << g.effort() << "\n";
  // Steps are indexed by grade, starting at 1, so the loop includes kMaxGrade itself. Kinds that
  // were not needed are left out.
  for (int s = 1; s <= puzzle::kMaxGrade; ++s) {
    if (g.steps[std::size_t(s)] > 0) std::cout << "  " << puzzle::grade_label(s) << ": " << g.steps[std::size_t(s)] << "\n";
  }
  return g.value > 0 ? 0 : 1;
}

// A level file is written whole or not at all: the text goes to a name of its own beside the
// target and replaces it only once the disk has taken all of it, so a full disk leaves neither an
// empty file nor a cut one, and an error that only shows at close is still seen. Only a plain file
// is replaced: a pipe would block, and a device or a folder is not somebody's level.
bool write_file(const fs::path& path, const std::string& text, std::string* error) {
  const std::string target = path.string();
  auto fail = [&](const std::string& why) {
    *error = "cannot write " + target + ": " + why;
    return false;
  };
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st))
    return fail(fs::is_directory(st) ? "it is a folder, not a file" : "it is not a plain file");
  const std::string tmp = target + ".tmp." + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  const char* p = text.data();
  std::size_t left = text.size();
  int e = 0;
  while (left > 0 && e == 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) e = errno;
    else p += n, left -= std::size_t(n);
  }
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && std::rename(tmp.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(e));
  }
  return true;
}

std::string level_text(const puzzle::Level& level, const std::string& origin) {
  std::string text = puzzle::serialize_level(level);
  puzzle::Grade g = puzzle::grade(level);
  // The header comment records where a level came from, so it can be made again.
  std::string header = "# Taut level (" + origin + "), grade " + std::to_string(g.value) + " " + g.label + "\n";
  // The first line of the serialized text is dropped and the new header takes its place. Were
  // there no newline, npos + 1 would wrap to 0 and the whole text would be kept.
  return header + text.substr(text.find('\n') + 1);
}

int cmd_generate(const std::vector<std::string>& args) {
  std::map<std::string, std::string> flags;
  bool force = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (args[i] == "--force") {
      force = true;
      --i;
      continue;
    }
    if (args[i].rfind("--", 0) != 0) return usage_error("generate: expected --flag value, got " + args[i]);
    // --flag=value is the one way to give a value that starts with "--"; otherwise the word after
    // a flag that looks like a flag is the user's next option, not a folder or a number.
    if (const std::size_t eq = args[i].find('='); eq != std::string::npos) {
      flags[args[i].substr(2, eq - 2)] = args[i].substr(eq + 1);
      --i;
      continue;
    }
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
      return usage_error("generate: " + args[i] + " needs a value" +
                         (i + 1 < args.size() ? ", got the option " + args[i + 1] : std::string()) +
                         " (write " + args[i] + "=VALUE for one that starts with --)");
    flags[args[i].substr(2)] = args[i + 1];
  }
  for (const auto& [name, value] : flags) {
    static const std::vector<std::string> known = {"size",      "difficulty", "seed",  "count",
                                                   "out",       "min-clues",  "max-clues", "search"};
    if (std::find(known.begin(), known.end(), name) == known.end()) return usage_error("generate: unknown flag --" + name);
  }
  auto size = puzzle::grid_size_from_name(flags["size"]);
  if (!size) return usage_error("generate: --size must be one of x3_3, x5_5, x5_9, x9_9, x9_12 or WxH (each side 1 to 30)");
  // One flag, its value and its range, so the check and the message cannot drift apart.
  auto number = [&](const std::string& flag, const std::string& fallback, std::uint64_t lo,
                    std::uint64_t hi) -> std::optional<std::uint64_t> {
    const std::string text = flags.count(flag) ? flags[flag] : fallback;
    auto n = to_number(text, lo, hi);
    if (!n) usage_error(range_error(flag, lo, hi, text));
    return n;
  };
  constexpr std::uint64_t kMaxCount = 100000;
  // Grade 6 is rated, never made: a level that needs a guess is unique yet defeats every step
  // the grader knows, and cutting boards and climbing towards the grade does not land on one (on
  // 9x12 no seed tried found one in the 16 s the search takes to give up).
  if (to_number(flags["difficulty"], puzzle::kMaxGrade, puzzle::kMaxGrade))
    return usage_error("generate: grade 6 (guess) cannot be generated; the search never finds one, ask for 1 to 5");
  auto difficulty = number("difficulty", "", 1, puzzle::kMaxGrade - 1);
  if (!difficulty) return 2;
  auto count = number("count", "1", 1, kMaxCount);
  if (!count) return 2;
  // The last level's seed is S + K - 1, which must still be a seed.
  auto seed = number("seed", "1", 0, UINT64_MAX - (*count - 1));
  if (!seed) return 2;
  puzzle::GenerateOptions options;
  options.threads = puzzle::generator_threads();
  const auto cells = std::uint64_t(puzzle::grid_width(*size) * puzzle::grid_height(*size));
  for (auto [flag, field] : {std::pair{"min-clues", &options.min_clues}, std::pair{"max-clues", &options.max_clues}}) {
    if (!flags.count(flag)) continue;
    auto n = number(flag, "", 1, cells);
    if (!n) return 2;
    *field = int(*n);
  }
  if (options.min_clues > 0 && options.max_clues > 0 && options.min_clues > options.max_clues) {
    return usage_error("generate: --min-clues " + std::to_string(options.min_clues) + " is above --max-clues " +
                       std::to_string(options.max_clues));
  }
  if (flags.count("search")) {
    if (flags["search"] == "plain") options.search = puzzle::Search::Plain;
    else if (flags["search"] != "tuned")
      return usage_error("generate: --search must be tuned or plain, got \"" + flags["search"] + "\"");
  }
  fs::path out = flags.count("out") ? flags["out"] : ".";
  auto name_of = [&](std::uint64_t s) {
    return out / (std::string(puzzle::grid_size_name(*size)) + "_d" + std::to_string(*difficulty) + "_s" +
                  std::to_string(s) + puzzle::kLevelFileExtension);
  };
  std::vector<fs::path> targets;
  for (std::uint64_t i = 0; i < *count; ++i) targets.push_back(name_of(*seed + i));
  if (refuse_existing("generate", targets, force) || !make_output_folder("generate", out)) return 1;
  Progress progress{int(*count)};
  int missing = 0;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::uint64_t s = *seed + i;
    auto level = puzzle::generate(*size, int(*difficulty), s, options);
    if (!level) {
      ++missing;
      progress.say(std::cerr, "no level of grade " + std::to_string(*difficulty) + " found for seed " + std::to_string(s));
    } else {
      std::string origin = "generate --size " + std::string(puzzle::grid_size_name(*size)) + " --difficulty " +
                           std::to_string(*difficulty) + " --seed " + std::to_string(s) +
                           (options.search == puzzle::Search::Plain ? " --search plain" : "");
      std::string error;
      if (!write_file(name_of(s), level_text(*level, origin), &error)) {
        progress.say(std::cerr, "taut-levels: generate: " + error);
        return 1;
      }
      progress.say(std::cout, name_of(s).string());
    }
    progress.update(int(i + 1));
  }
  return missing == 0 ? 0 : 1;
}

int cmd_pack(const std::string& dir, bool force) {
  const auto& recipe = tool::pack_recipe();
  std::vector<fs::path> targets;
  for (const tool::PackEntry& e : recipe) targets.push_back(fs::path(dir) / e.path);
  if (refuse_existing("pack", targets, force) || !make_output_folder("pack", dir)) return 1;
  Progress progress{int(recipe.size())};
  struct Made {
    puzzle::Level level;
    std::uint64_t seed;
    int effort;
  };
  std::vector<std::optional<Made>> made(recipe.size());
  int missing = 0;
  for (std::size_t i = 0; i < recipe.size(); ++i) {
    const tool::PackEntry& e = recipe[i];
    auto repeat = [&](const puzzle::Level& level) {
      return std::any_of(made.begin(), made.end(), [&](const auto& m) { return m && m->level == level; });
    };
    // Small boards have few levels of a grade, and a demanding entry may find none for its
    // seed: a repeat or a miss moves on to the next seed in steps of 1000, which stay clear of
    // the seeds of the other entries.
    std::uint64_t seed = e.seed;
    puzzle::GenerateOptions options = e.options;
    options.threads = puzzle::generator_threads();
    auto level = puzzle::generate(e.size, e.difficulty, seed, options);
    for (int retry = 0; retry < 20 && (!level || repeat(*level)); ++retry) {
      seed += 1000;
      level = puzzle::generate(e.size, e.difficulty, seed, options);
    }
    if (level) {
      made[i] = Made{*level, seed, puzzle::grade(*level).effort()};
    } else {
      ++missing;
      progress.say(std::cerr, e.path + ": no level found for seed " + std::to_string(e.seed));
    }
    progress.update(int(i + 1));
  }
  // Within a stage, slots of the same grade get their levels in order of effort.
  for (std::size_t i = 0; i < recipe.size(); ++i) {
    for (std::size_t j = i + 1; j < recipe.size(); ++j) {
      if (recipe[j].stage != recipe[i].stage || recipe[j].difficulty != recipe[i].difficulty) continue;
      if (made[i] && made[j] && made[j]->effort < made[i]->effort) std::swap(made[i], made[j]);
    }
  }
  for (std::size_t i = 0; i < recipe.size(); ++i) {
    const tool::PackEntry& e = recipe[i];
    if (!made[i]) continue;
    std::string origin = "pack recipe: " + std::string(puzzle::grid_size_name(e.size)) + ", grade " +
                         std::to_string(e.difficulty) + ", seed " + std::to_string(made[i]->seed);
    std::error_code ec;
    fs::create_directories((fs::path(dir) / e.path).parent_path(), ec);  // the pack's own subfolders
    std::string error;
    if (!write_file(fs::path(dir) / e.path, level_text(made[i]->level, origin), &error)) {
      std::cerr << "taut-levels: pack: " << error << "\n";
      return 1;
    }
  }
  std::cout << recipe.size() - std::size_t(missing) << " of " << recipe.size() << " levels written to " << dir << "\n";
  return missing == 0 ? 0 : 1;
}

int cmd_daily(const std::string& text) {
  auto date = puzzle::parse_date(text);
  if (!date) return usage_error("daily: expected a date as YYYY-MM-DD, got \"" + text + "\"");
  const tool::Recipe recipe = tool::daily_recipe(*date);
  auto made = tool::make(recipe, puzzle::generator_threads());
  if (!made) {
    std::cerr << "taut-levels: daily: no level found for " << date->text() << "\n";
    return 1;
  }
  std::cout << level_text(made->level, "daily " + date->text() + ": " + std::string(puzzle::grid_size_name(recipe.size)) +
                                           ", grade " + std::to_string(recipe.difficulty) + ", seed " +
                                           std::to_string(made->seed));
  return 0;
}

int cmd_level(const std::string& text) {
  const auto first = std::uint64_t(tool::pack_regular_count() + 1);
  auto n = to_number(text, first, INT32_MAX);
  if (!n) {
    return usage_error("level: expected a level number from " + std::to_string(first) + " to " + std::to_string(INT32_MAX) +
                       " (the pack's own levels are its files), got \"" + text + "\"");
  }
  const tool::Recipe recipe = tool::past_pack_recipe(int(*n));
  auto made = tool::make(recipe, puzzle::generator_threads());
  if (!made) {
    std::cerr << "taut-levels: level: no level found for level " << *n << "\n";
    return 1;
  }
  std::cout << level_text(made->level, "level " + std::to_string(*n) + ": " + std::string(puzzle::grid_size_name(recipe.size)) +
                                           ", grade " + std::to_string(recipe.difficulty) + ", seed " +
                                           std::to_string(made->seed));
  return 0;
}

int cmd_code(const std::string& path) {
  puzzle::LoadResult loaded = puzzle::load_playable_level(path);
  if (!loaded.ok()) {
    std::cerr << loaded.message() << "\n";
    return 1;
  }
  // A code that would be refused when read back is no use to anybody.
  const std::string code = puzzle::board_code(*loaded.level);
  if (code.empty()) {
    std::cerr << path << ": no board code: codes carry only the game's board sizes, and this board is "
              << puzzle::grid_size_name(loaded.level->size) << "\n";
    return 1;
  }
  puzzle::BoardCodeResult back = puzzle::decode_board_code(code);
  if (!back.ok()) {
    std::cerr << path << ": no board code: " << back.error << "\n";
    return 1;
  }
  std::cout << code << "\n";
  return 0;
}

int cmd_decode(const std::string& code) {
  puzzle::BoardCodeResult result = puzzle::decode_board_code(code);
  if (!result.ok()) {
    std::cerr << "taut-levels: decode: " << result.error << "\n";
    return 1;
  }
  std::cout << level_text(*result.value, "board code " + code);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command");
  const std::string command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "--version") {
    std::cout << "taut-levels " << TAUT_VERSION << "\n";
    return 0;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "generate") return cmd_generate(rest);
  if (command == "pack") {
    const auto force = std::find(rest.begin(), rest.end(), std::string("--force"));
    const bool forced = force != rest.end();
    if (forced) rest.erase(force);
    if (rest.size() != 1) return usage_error("pack takes one folder and, optionally, --force");
    return cmd_pack(rest[0], forced);
  }
  static const std::vector<std::string> single = {"check", "solve", "grade", "daily", "level", "code", "decode"};
  if (std::find(single.begin(), single.end(), command) == single.end()) return usage_error("unknown command " + command);
  if (rest.size() != 1) return usage_error(command + " takes exactly one argument");
  if (command == "check") return cmd_check(rest[0]);
  if (command == "solve") return cmd_solve(rest[0]);
  if (command == "daily") return cmd_daily(rest[0]);
  if (command == "level") return cmd_level(rest[0]);
  if (command == "code") return cmd_code(rest[0]);
  if (command == "decode") return cmd_decode(rest[0]);
  return cmd_grade(rest[0]);
}
