// Makes new levels: cut the board into random bands, put one number in each, and keep the
// result when it has exactly one solution and the grader rates it as asked. The same size,
// difficulty, options and seed always give the same level, on every platform.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "puzzle/Level.h"

namespace puzzle {

// How the search looks for a level. A seed gives a different level under each, so levels that
// are kept by their seed name the search that made them.
enum class Search {
  // Every grade alike: bands sized by the board and the grade, and every board climbed for the
  // same number of steps.
  Plain,
  // As Plain up to grade 4. A long chain is made of many small bands pressing on each other, and
  // a board that keeps gaining is worth more than a new one: smaller bands, and climbs that go on
  // while they gain. It finds such levels several times sooner.
  Tuned,
};

struct GenerateOptions {
  int min_clues = 0;  // 0: no bound
  int max_clues = 0;  // 0: no bound
  int max_value = kMaxReadableNumber;
  // Keep every band within the game's comfortable stretch for the board.
  bool within_stretch = true;
  // Boards tried before giving up; each board also gets a few placements of its numbers.
  int max_attempts = 3000;
  // Within the grade, how much work the level must at least take (Grade::effort); boss levels
  // use it to stand out from regular levels of the same grade.
  int min_effort = 0;
  int max_effort = 0;  // 0: no bound; keeps regular levels below the boss levels they lead to
  // The band area the cut aims at; 0 picks one from the board size and the difficulty.
  double mean_area = 0;
  Search search = Search::Tuned;
  // Threads that grade the levels tried, this one included. The level made is the same for any
  // number; more only make it sooner. A build without threads (the browser) uses one.
  int threads = 1;
};

// Threads worth giving the generator here: the cores this process may run on (util::usable_cores),
// up to the point past which the levels graded ahead are mostly thrown away (a kept change makes
// every one after it moot). One in a build without threads.
int generator_threads();

// difficulty is a grade, 1..kMaxGrade (see Grader.h). Empty when no level was found in the
// attempts allowed (small boards cannot be made very hard, for instance).
std::optional<Level> generate(GridSize size, int difficulty, std::uint64_t seed);
std::optional<Level> generate(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options);

// The search generate() makes, left between two trials and taken up again: for a build with no
// thread to leave a search on, which spends a frame's budget on it at a time. Whatever the steps,
// the level is the one generate() makes from the same arguments (on any number of threads).
class SteppedSearch {
 public:
  SteppedSearch(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options = {});
  ~SteppedSearch();
  SteppedSearch(SteppedSearch&&) noexcept;
  SteppedSearch& operator=(SteppedSearch&&) noexcept;

  // Judges up to `trials` more trials (a trial is one level graded, the search's unit of work);
  // true once the search is over.
  bool advance(std::uint64_t trials);
  bool done() const { return !state_; }
  // Trials judged so far.
  std::uint64_t trials() const { return trials_; }
  // Once done: the level, or empty where generate() finds none.
  const std::optional<Level>& result() const { return result_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::uint64_t trials_ = 0;
  std::optional<Level> result_;
};

}  // namespace puzzle
