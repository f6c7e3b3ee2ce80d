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

struct CandidateTable;
CandidateTable build_candidates(const Level& level);

struct Candidate {
  Rect rect;
  CellSet cells;
  int clue = 0;
};

// One list of indices per clue or per cell, all kept in one block: a table is made for every level
// the generator tries, and a vector per cell would be a hundred allocations each time.
class IndexLists {
 public:
  class List {
   public:
    List(const int* b, const int* e) : b_(b), e_(e) {}
    const int* begin() const { return b_; }
    const int* end() const { return e_; }
    std::size_t size() const { return std::size_t(e_ - b_); }
    bool empty() const { return b_ == e_; }
    int front() const { return *b_; }
    int operator[](std::size_t i) const { return b_[i]; }

   private:
    const int* b_;
    const int* e_;
  };
  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  List operator[](std::size_t i) const { return {items_.data() + starts_[i], items_.data() + starts_[i + 1]}; }

 private:
  friend CandidateTable build_candidates(const Level& level);
  std::vector<int> starts_;  // size() + 1 offsets into items_
  std::vector<int> items_;
};

struct CandidateTable {
  int width = 0;
  int height = 0;
  std::vector<Candidate> all;
  IndexLists by_clue;  // indices into all, per clue, in the order of all
  IndexLists by_cell;  // indices into all, per cell, in the order of all
  // True when the numbers add up to the board, so every cell must end up under some band.
  bool cover_all = false;

  int cell_index(int col, int row) const { return row * width + col; }
};

CandidateTable build_candidates(const Level& level);
CellSet rect_cells(const Rect& rect, int board_width);

}  // namespace puzzle
