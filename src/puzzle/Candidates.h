// Every band each numbered cell could take: the shared ground of the solver, the grader and the
// generator. A candidate is a rectangle of the clue's area over its cell that holds no other
// number, stays on the board and can be drawn: posts at the two ends of one of its diagonals.
#pragma once

#include <bitset>
#include <vector>

#include "puzzle/Level.h"

namespace puzzle {

// The largest board is 9 x 12 = 108 cells; one bit per cell, index row * W + col.
using CellSet = std::bitset<128>;

struct Candidate {
  Rect rect;
  CellSet cells;
  int clue = 0;
};

struct CandidateTable {
  int width = 0;
  int height = 0;
  std::vector<Candidate> all;
  std::vector<std::vector<int>> by_clue;  // indices into all, per clue
  std::vector<std::vector<int>> by_cell;  // indices into all, per cell
  // True when the numbers add up to the board, so every cell must end up under some band.
  bool cover_all = false;

  int cell_index(int col, int row) const { return row * width + col; }
};

CandidateTable build_candidates(const Level& level);
CellSet rect_cells(const Rect& rect, int board_width);

}  // namespace puzzle
