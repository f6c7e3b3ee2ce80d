// Exact-cover search over the candidate bands, always branching on the tightest constraint:
// the number with the fewest bands left or, when the board must be covered, the cell that the
// fewest bands can still reach.
#include "puzzle/Solver.h"

#include <climits>
#include <optional>

#include "puzzle/Candidates.h"

namespace puzzle {

namespace {

class Search {
 public:
  Search(const CandidateTable& table, int limit)
      : table_(table),
        limit_(limit),
        placed_(table.by_clue.size(), 0),
        choice_(table.by_clue.size(), -1),
        remaining_(int(table.by_clue.size())) {}

  void run() {
    if (count_ >= limit_) return;
    if (remaining_ == 0) {
      if (++count_ == 1) first_ = choice_;
      return;
    }
    std::optional<IndexLists::List> options;
    int fewest = INT_MAX;
    for (std::size_t k = 0; k < table_.by_clue.size() && fewest > 1; ++k) {
      if (placed_[k]) continue;
      int n = live_count(table_.by_clue[k]);
      if (n == 0) return;
      if (n < fewest) fewest = n, options = table_.by_clue[k];
    }
    if (table_.cover_all) {
      for (std::size_t cell = 0; cell < table_.by_cell.size() && fewest > 1; ++cell) {
        if (covered_.test(cell)) continue;
        int n = live_count(table_.by_cell[cell]);
        if (n == 0) return;
        if (n < fewest) fewest = n, options = table_.by_cell[cell];
      }
    }
    for (int index : *options) {
      if (!live(index)) continue;
      const Candidate& c = table_.all[std::size_t(index)];
      place(c.clue, index, c.cells);
      run();
      unplace(c.clue, c.cells);
      if (count_ >= limit_) return;
    }
  }

  int count() const { return count_; }
  const std::vector<int>& first() const { return first_; }

 private:
  bool live(int index) const {
    const Candidate& c = table_.all[std::size_t(index)];
    return !placed_[std::size_t(c.clue)] && (c.cells & covered_).none();
  }
  int live_count(const IndexLists::List& list) const {
    int n = 0;
    for (int index : list) n += live(index) ? 1 : 0;
    return n;
  }
  void place(int clue, int index, const CellSet& cells) {
    placed_[std::size_t(clue)] = 1;
    choice_[std::size_t(clue)] = index;
    covered_ |= cells;
    --remaining_;
  }
  void unplace(int clue, const CellSet& cells) {
    placed_[std::size_t(clue)] = 0;
    choice_[std::size_t(clue)] = -1;
    covered_ &= ~cells;
    ++remaining_;
  }

  const CandidateTable& table_;
  int limit_;
  std::vector<char> placed_;
  std::vector<int> choice_;
  CellSet covered_;
  int remaining_;
  int count_ = 0;
  std::vector<int> first_;
};

}  // namespace

SolveResult solve(const Level& level, int limit) {
  if (limit < 1) return {};
  return solve(level, build_candidates(level), limit);
}

SolveResult solve(const Level& level, const CandidateTable& table, int limit) {
  SolveResult result;
  if (limit < 1) return result;
  // A full board needs numbers that fill it; more than that can never fit.
  if (level.clue_sum() > level.cell_count()) return result;
  Search search(table, limit);
  search.run();
  result.count = search.count();
  for (int index : search.first()) result.first.push_back(table.all[std::size_t(index)].rect);
  return result;
}

}  // namespace puzzle
