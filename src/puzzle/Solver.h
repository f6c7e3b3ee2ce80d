// Counts the solutions of a level (up to a limit) and hands back the first one found.
#pragma once

#include <vector>

#include "puzzle/Candidates.h"
#include "puzzle/Level.h"

namespace puzzle {

struct SolveResult {
  int count = 0;            // solutions found, never more than the limit asked for
  std::vector<Rect> first;  // the first solution: first[k] is the band of level.clues[k]
};

// A solution gives every numbered cell one band of its area that holds no other number, with
// posts at the ends of one of its diagonals (Level::can_draw), and no two bands overlap. When the numbers add up to the board, the
// bands also cover every cell (that follows from the areas, and the search uses it to prune).
// limit = 2 is what a uniqueness check needs: stop as soon as a second solution shows up.
SolveResult solve(const Level& level, int limit = 2);
// The same, for a caller that already has the level's candidate table (build_candidates).
SolveResult solve(const Level& level, const CandidateTable& table, int limit);
// The same, among some of the table's candidates only: bit i of `among` (table.words words)
// stands for table.all[i]. Once sure steps have ruled bands out, every solution is among the rest,
// and the search over them is smaller.
SolveResult solve(const CandidateTable& table, const std::vector<CandidateWord>& among, int limit);

// A quick sign of a second solution, for a search that knows one solution already. `a` and `b`
// are two bands of a solution on a board where every corner has a post, over the numbered cells
// `on_a` and `on_b` (the band holds the cell). True when their cells can be cut into two other
// bands, one over each of the two numbers: swapping them in gives another solution, so the level
// is not unique. False proves nothing.
bool recut(const Rect& a, const Clue& on_a, const Rect& b, const Clue& on_b);
// Side by side or one above the other along the whole of an edge, so that their cells make a
// rectangle. Recut is false for any other two bands: the other cut of an L or a step leaves no
// band of each number's own area over it.
bool lined_up(const Rect& a, const Rect& b);

}  // namespace puzzle
