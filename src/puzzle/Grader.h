// Rates a level by the hardest step a person needs to solve it without guessing. The grader
// plays like a careful player: it always takes the easiest step on offer, so the grade is the
// hardest step that no easier one could replace.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/Candidates.h"
#include "puzzle/Level.h"
#include "puzzle/Solver.h"

namespace puzzle {

// The steps, easiest first; a level's grade is the highest one it needs.
//  1 single fit:    a number that has only one band left
//  2 lonely cell:   a cell that only one number can still reach, so its band must cover it
//  3 common cells:  cells that every band left to a number covers belong to it, so no other
//                   number's band may touch them
//  4 what if:       placing one band and following steps 1-3 for a few moves runs into a dead
//                   end, so that band goes
//  5 long chain:    the same, but the dead end only shows after a long chain of moves
//  6 guess:         nothing above helps; the player has to try a band and back out if wrong
inline constexpr int kMaxGrade = 6;

struct Grade {
  int value = 0;  // 1..kMaxGrade; 0 when the level does not have exactly one solution
  std::string label;
  std::array<int, kMaxGrade + 1> steps{};  // steps[g]: how often a step of grade g was taken
  // The grading stopped early (GradeStop): the whole grade is at least `value`, and the steps
  // are those taken before it stopped, each at most as often as the whole grading takes it.
  bool partial = false;
  // cuts[g]: the bands steps of grade g took away. Finer than steps: one step takes away every
  // band it can at once, wherever on the board, so two places that need the same kind of step
  // at the same time count one step between them.
  std::array<int, kMaxGrade + 1> cuts{};

  // A finer measure for ordering levels of the same grade: hard steps weigh more than easy ones.
  int effort() const;
};

// When a grading may stop before the level is settled: once it is sure that the whole grade is
// above `ceiling` and that its effort is at least `effort`, where every grade past the one above
// the ceiling counts `per_grade` of effort. A search that only wants levels up to some grade and
// effort learns early that a level is past them.
struct GradeStop {
  int ceiling = kMaxGrade;
  int effort = 0;
  int per_grade = 0;
  // Counts, in place of the effort, the bands the steps above the ceiling take away (Grade::cuts),
  // each weighed as the effort weighs its step.
  bool by_cuts = false;
};

std::string_view grade_label(int value);
Grade grade(const Level& level);
// The same, for a caller that has already built the level's table and solved it with limit 2.
Grade grade(const CandidateTable& table, const SolveResult& solution, GradeStop stop = {});
// The same for a table alone: it solves the level only if its sure steps do not settle it. A
// grading that stopped early does not say whether the level is unique.
Grade grade(const CandidateTable& table, GradeStop stop = {});
// The same grading worked out the long way: each step looks at every number, and every what-if
// trial is played out on a whole copy of the board. Slower; the measure the quick one is held to.
Grade grade_in_full(const CandidateTable& table, GradeStop stop = {});

// The next thing a stuck player should look at, on a board with some bands already drawn.
struct Hint {
  enum class Kind { None, WrongBand, Band };
  Kind kind = Kind::None;
  Rect band;      // WrongBand: the drawn band to take away; Band: the band to draw next
  int clue = -1;  // Band: index into level.clues of the number the band belongs to
  int step = 0;   // Band: the grader's step (1..kMaxGrade) that leaves the number this band only
  std::string reason;  // one short line for the player
  // The same words with the number left as "%d": what a translation of the reason is found by.
  const char* reason_words = "";
};

// Drawn bands that are no part of the level's answer come first, in the order given; then the
// band the easiest chain of the grader's steps pins down first. None when every number is drawn,
// or the level has no answer at all.
Hint next_hint(const Level& level, const std::vector<Rect>& drawn);

}  // namespace puzzle
