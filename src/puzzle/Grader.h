// Rates a level by the hardest step a person needs to solve it without guessing. The grader
// plays like a careful player: it always takes the easiest step on offer, so the grade is the
// hardest step that no easier one could replace.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "puzzle/Level.h"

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

  // A finer measure for ordering levels of the same grade: hard steps weigh more than easy ones.
  int effort() const;
};

std::string_view grade_label(int value);
Grade grade(const Level& level);

}  // namespace puzzle
