// taut-levels: checks, solves, grades and generates level files, and rebuilds the shipped pack.
// The pack's own test runs the same check, so what passes here passes there.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Pack.h"
#include "puzzle/Check.h"
#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/LevelFile.h"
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
                   [--min-clues N] [--max-clues N]
                   make K levels (seeds S, S+1, ...) and write them to DIR (default: .).
                   SIZE is one of x3_3, x5_5, x5_9, x9_9, x9_12; N is a grade, 1 to 6.
  pack DIR         rebuild the shipped level pack into DIR from its recipe.
  --help           this text.

Grades: 1 single fit, 2 lonely cell, 3 common cells, 4 what if, 5 long chain, 6 guess.
)";

int usage_error(const std::string& what) {
  std::cerr << "taut-levels: " << what << "\n(run taut-levels --help for usage)\n";
  return 2;
}

std::optional<long long> to_number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long long value = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return value;
}

// A progress bar only makes sense to a person watching; logs and pipes get the plain lines.
class Progress {
 public:
  explicit Progress(int total) : total_(total), shown_(isatty(STDERR_FILENO) != 0) {}
  void update(int done) const {
    if (!shown_ || total_ <= 0) return;
    constexpr int kWidth = 30;
    int filled = done * kWidth / total_;
    std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(kWidth - filled), ' ').c_str(), done, total_);
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int total_;
  bool shown_;
};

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
  std::vector<std::string> gaps = puzzle::numbering_gaps(paths);
  for (const auto& gap : gaps) std::cout << "GAP " << gap << "\n";
  std::cout << paths.size() << " levels checked, " << failed << " failed";
  if (!gaps.empty()) std::cout << ", " << gaps.size() << (gaps.size() == 1 ? " gap" : " gaps") << " in the numbering";
  std::cout << "\n";
  return failed == 0 && gaps.empty() ? 0 : 1;
}

std::optional<puzzle::Level> load_or_report(const std::string& path) {
  puzzle::LoadResult loaded = puzzle::load_level_file(path);
  if (!loaded.ok()) {
    std::cerr << loaded.message() << "\n";
    return std::nullopt;
  }
  return loaded.level;
}

char band_letter(std::size_t k) {
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  return letters[k % letters.size()];
}

int cmd_solve(const std::string& path) {
  auto level = load_or_report(path);
  if (!level) return 1;
  puzzle::SolveResult result = puzzle::solve(*level, 2);
  if (result.count == 0) {
    std::cout << path << ": no solution\n";
    return 1;
  }
  std::cout << path << ": " << (result.count == 1 ? "unique solution" : "more than one solution; the first:") << "\n";
  const int w = level->width(), h = level->height();
  std::vector<std::string> grid(std::size_t(h), std::string(std::size_t(w), '.'));
  for (std::size_t k = 0; k < result.first.size(); ++k) {
    const puzzle::Rect& r = result.first[k];
    for (int row = r.row; row < r.row + r.h; ++row) {
      for (int col = r.col; col < r.col + r.w; ++col) grid[std::size_t(row)][std::size_t(col)] = band_letter(k);
    }
  }
  for (const auto& line : grid) {
    for (int c = 0; c < w; ++c) std::cout << (c ? " " : "") << line[std::size_t(c)];
    std::cout << "\n";
  }
  for (std::size_t k = 0; k < result.first.size(); ++k) {
    const puzzle::Clue& clue = level->clues[k];
    const puzzle::Rect& r = result.first[k];
    std::cout << band_letter(k) << ": " << clue.value << " (column " << clue.col + 1 << ", row " << clue.row + 1
              << ") -> " << r.w << "x" << r.h << " band from column " << r.col + 1 << ", row " << r.row + 1 << "\n";
  }
  return result.count == 1 ? 0 : 1;
}

int cmd_grade(const std::string& path) {
  auto level = load_or_report(path);
  if (!level) return 1;
  puzzle::Grade g = puzzle::grade(*level);
  std::cout << path << ": grade=" << g.value << " " << g.label << " effort=" << g.effort() << "\n";
  for (int s = 1; s <= puzzle::kMaxGrade; ++s) {
    if (g.steps[std::size_t(s)] > 0) std::cout << "  " << puzzle::grade_label(s) << ": " << g.steps[std::size_t(s)] << "\n";
  }
  return g.value > 0 ? 0 : 1;
}

bool write_file(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

std::string level_text(const puzzle::Level& level, const std::string& origin) {
  std::string text = puzzle::serialize_level(level);
  puzzle::Grade g = puzzle::grade(level);
  // The header comment records where a level came from, so it can be made again.
  std::string header = "# Taut level (" + origin + "), grade " + std::to_string(g.value) + " " + g.label + "\n";
  return header + text.substr(text.find('\n') + 1);
}

int cmd_generate(const std::vector<std::string>& args) {
  std::map<std::string, std::string> flags;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) return usage_error("generate: expected --flag value, got " + args[i]);
    flags[args[i].substr(2)] = args[i + 1];
  }
  for (const auto& [name, value] : flags) {
    static const std::vector<std::string> known = {"size", "difficulty", "seed", "count", "out", "min-clues", "max-clues"};
    if (std::find(known.begin(), known.end(), name) == known.end()) return usage_error("generate: unknown flag --" + name);
  }
  auto size = puzzle::grid_size_from_name(flags["size"]);
  if (!size) return usage_error("generate: --size must be one of x3_3, x5_5, x5_9, x9_9, x9_12");
  auto difficulty = to_number(flags["difficulty"]);
  if (!difficulty || *difficulty < 1 || *difficulty > puzzle::kMaxGrade) return usage_error("generate: --difficulty must be 1 to 6");
  auto seed = to_number(flags.count("seed") ? flags["seed"] : "1");
  auto count = to_number(flags.count("count") ? flags["count"] : "1");
  if (!seed || *seed < 0) return usage_error("generate: --seed must be a whole number");
  if (!count || *count < 1) return usage_error("generate: --count must be 1 or more");
  puzzle::GenerateOptions options;
  for (auto [flag, field] : {std::pair{"min-clues", &options.min_clues}, std::pair{"max-clues", &options.max_clues}}) {
    if (!flags.count(flag)) continue;
    auto n = to_number(flags[flag]);
    if (!n || *n < 0) return usage_error(std::string("generate: --") + flag + " must be a whole number");
    *field = int(*n);
  }
  fs::path out = flags.count("out") ? flags["out"] : ".";
  Progress progress{int(*count)};
  int missing = 0;
  for (long long i = 0; i < *count; ++i) {
    std::uint64_t s = std::uint64_t(*seed + i);
    auto level = puzzle::generate(*size, int(*difficulty), s, options);
    std::string name = std::string(puzzle::grid_size_name(*size)) + "_d" + std::to_string(*difficulty) + "_s" + std::to_string(s) + ".level";
    if (!level) {
      ++missing;
      std::cerr << "\rno level of grade " << *difficulty << " found for seed " << s << "\n";
    } else {
      std::string origin = "generate --size " + std::string(puzzle::grid_size_name(*size)) + " --difficulty " +
                           std::to_string(*difficulty) + " --seed " + std::to_string(s);
      if (!write_file(out / name, level_text(*level, origin))) {
        std::cerr << "\rcannot write " << (out / name).string() << "\n";
        return 1;
      }
      std::cout << (out / name).string() << "\n";
    }
    progress.update(int(i + 1));
  }
  return missing == 0 ? 0 : 1;
}

int cmd_pack(const std::string& dir) {
  const auto& recipe = tool::pack_recipe();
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
    auto level = puzzle::generate(e.size, e.difficulty, seed, e.options);
    for (int retry = 0; retry < 20 && (!level || repeat(*level)); ++retry) {
      seed += 1000;
      level = puzzle::generate(e.size, e.difficulty, seed, e.options);
    }
    if (level) {
      made[i] = Made{*level, seed, puzzle::grade(*level).effort()};
    } else {
      ++missing;
      std::cerr << "\r" << e.path << ": no level found for seed " << e.seed << "\n";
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
    if (!write_file(fs::path(dir) / e.path, level_text(made[i]->level, origin))) {
      std::cerr << "cannot write " << (fs::path(dir) / e.path).string() << "\n";
      return 1;
    }
  }
  std::cout << recipe.size() - std::size_t(missing) << " of " << recipe.size() << " levels written to " << dir << "\n";
  return missing == 0 ? 0 : 1;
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
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "generate") return cmd_generate(rest);
  static const std::vector<std::string> single = {"check", "solve", "grade", "pack"};
  if (std::find(single.begin(), single.end(), command) == single.end()) return usage_error("unknown command " + command);
  if (rest.size() != 1) return usage_error(command + " takes exactly one argument");
  if (command == "check") return cmd_check(rest[0]);
  if (command == "solve") return cmd_solve(rest[0]);
  if (command == "grade") return cmd_grade(rest[0]);
  return cmd_pack(rest[0]);
}
