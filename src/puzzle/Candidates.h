// Every band each numbered cell could take: the shared ground of the solver, the grader and the
// generator. A candidate is a rectangle of the clue's area over its cell that holds no other
// number, stays on the board and can be drawn: posts at the two ends of one of its diagonals.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/Level.h"

namespace puzzle {

struct CandidateTable;
void build_candidates(const Level& level, CandidateTable& table);

struct Candidate {
  Rect rect;
  int clue = 0;
};

// A set of cells of one board: bit (row * W + col) of words[0..n), where n is the board's
// CandidateTable::cell_words. Sized by the board, not by the largest one, so that the steps over
// a small board's sets are as short as the board.
using CellWord = std::uint64_t;

// One list of indices per clue, all kept in one block: a table is made for every level the
// generator tries, and a vector per clue would be a few dozen allocations each time.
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
  // Where list i starts in the block; i = size() gives the end of the last list.
  int offset(std::size_t i) const { return starts_[i]; }

 private:
  friend void build_candidates(const Level& level, CandidateTable& table);
  std::vector<int> starts_;  // size() + 1 offsets into items_
  std::vector<int> items_;
};

// A set of candidates of one table: bit i of word i / 64 stands for all[i]. The searches keep
// what is still possible as such sets, so a step is a few word operations, not a walk of lists.
using CandidateWord = std::uint64_t;

// Members in one word. Spelled out because without a CPU flag the builtin is a library call, and
// the searches count sets in their innermost loops.
inline int count_bits(CandidateWord w) {
  w = w - ((w >> 1) & 0x5555555555555555ULL);
  w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
  w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return int((w * 0x0101010101010101ULL) >> 56);
}

struct CandidateTable {
  int width = 0;
  int height = 0;
  std::vector<Candidate> all;
  // Indices into all, per clue, in the order of all. A clue's candidates are consecutive in all:
  // by_clue[k] runs from first_of(k) up to first_of(k + 1).
  IndexLists by_clue;
  // True when the numbers add up to the board, so every cell must end up under some band.
  bool cover_all = false;
  // True when they add up to more than the board: then nothing fits.
  bool overfull = false;
  // Words in one candidate set.
  int words = 0;
  // Words in one cell set, and the cells of all[i] at cells[i * cell_words].
  int cell_words = 0;
  std::vector<CellWord> cells;

  int cell_index(int col, int row) const { return row * width + col; }
  int first_of(std::size_t clue) const { return by_clue.offset(clue); }
  const CellWord* cells_of(std::size_t i) const { return cells.data() + i * std::size_t(cell_words); }
};

// Fills `table` for `level`, reusing its storage: the generator builds one per level it tries.
void build_candidates(const Level& level, CandidateTable& table);
CandidateTable build_candidates(const Level& level);

}  // namespace puzzle
