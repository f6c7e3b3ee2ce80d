// Exact-cover search over the candidate bands, always branching on the tightest constraint:
// the number with the fewest bands left or, when the board must be covered, the cell that the
// fewest bands can still reach.
#include "puzzle/Solver.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <tuple>
#include <utility>

#include "puzzle/Candidates.h"

namespace puzzle {

namespace {

using Word = CandidateWord;

// The members of `set` from index lo up to hi.
int count_in_range(const Word* set, int lo, int hi) {
  if (lo >= hi) return 0;
  const int first = lo / 64, last = (hi - 1) / 64;
  const Word head = ~Word(0) << (lo % 64), tail = ~Word(0) >> (63 - (hi - 1) % 64);
  if (first == last) return count_bits(set[first] & head & tail);
  int n = count_bits(set[first] & head) + count_bits(set[last] & tail);
  for (int w = first + 1; w < last; ++w) n += count_bits(set[w]);
  return n;
}

// The live candidates are one set per depth of the search: placing a band writes the next
// depth's set, and backing out is only going back a depth. A candidate is live when its number
// has no band yet and it overlaps none of the bands placed.
class Search {
 public:
  // among: the candidates the search may use, or null for all of them.
  Search(const CandidateTable& table, const Word* among, int limit)
      : table_(table),
        limit_(limit),
        words_(std::size_t(table.words)),
        clues_(table.by_clue.size()),
        cells_(std::size_t(table.width * table.height)),
        live_((clues_ + 1) * words_, 0),
        placed_(clues_, 0),
        choice_(clues_, -1),
        covered_(std::size_t(table.cell_words), 0),
        remaining_(int(clues_)) {
    if (among) std::copy(among, among + words_, live_.begin());
    else for (std::size_t i = 0; i < table.all.size(); ++i) live_[i / 64] |= Word(1) << (i % 64);
    // The live bands over each cell. Made here rather than with the table: the grader asks for
    // a search only when its sure steps stall, so most tables never need them.
    over_.assign(cells_ * words_, 0);
    span_.assign(cells_, {0, 0});
    for (std::size_t w = 0; w < words_; ++w) {
      for (Word bits = live_[w]; bits; bits &= bits - 1) {
        const std::size_t i = w * 64 + std::size_t(std::countr_zero(bits));
        const Rect& r = table.all[i].rect;
        for (int row = r.row; row < r.row + r.h; ++row) {
          for (int col = r.col; col < r.col + r.w; ++col) {
            const auto cell = std::size_t(table.cell_index(col, row));
            over_[cell * words_ + w] |= Word(1) << (i % 64);
            // Bands come in index order, so a cell's first one fixes where its words begin.
            if (span_[cell].second == 0) span_[cell].first = int(w);
            span_[cell].second = int(w) + 1;
          }
        }
      }
    }
  }

  void run(std::size_t depth) {
    if (count_ >= limit_) return;
    if (remaining_ == 0) {
      if (++count_ == 1) first_ = choice_;
      return;
    }
    const Word* live = live_.data() + depth * words_;
    // The number with the fewest bands left or, when the board must be covered and a cell has
    // fewer, that cell; the first of equals, numbers before cells.
    int fewest = INT_MAX;
    int clue = -1;
    std::size_t cell = 0;
    for (std::size_t k = 0; k < clues_ && fewest > 1; ++k) {
      if (placed_[k]) continue;
      int n = count_in_range(live, table_.first_of(k), table_.first_of(k + 1));
      if (n == 0) return;
      if (n < fewest) fewest = n, clue = int(k);
    }
    if (table_.cover_all) {
      const std::size_t cells = std::size_t(table_.width * table_.height);
      for (std::size_t c = 0; c < cells && fewest > 1; ++c) {
        if ((covered_[c / 64] >> (c % 64)) & 1) continue;
        const Word* over = bands_over(c);
        auto [lo, hi] = span_[c];
        int n = 0;
        for (int w = lo; w < hi; ++w) n += count_bits(live[w] & over[w]);
        if (n == 0) return;
        if (n < fewest) fewest = n, clue = -1, cell = c;
      }
    }
    // The options, in the order of the table.
    int lo = 0, hi = int(words_);
    const Word* over = nullptr;
    if (clue >= 0) {
      lo = table_.first_of(std::size_t(clue)) / 64;
      hi = (table_.first_of(std::size_t(clue) + 1) + 63) / 64;
    } else {
      over = bands_over(cell);
      std::tie(lo, hi) = span_[cell];
    }
    for (int w = lo; w < hi; ++w) {
      Word options = live[w] & (over ? over[w] : ~Word(0));
      if (clue >= 0) {
        const int a = table_.first_of(std::size_t(clue)) - w * 64, b = table_.first_of(std::size_t(clue) + 1) - w * 64;
        if (a > 0) options &= ~Word(0) << a;
        if (b < 64) options &= (Word(1) << b) - 1;
      }
      while (options) {
        const int index = w * 64 + std::countr_zero(options);
        options &= options - 1;
        place(depth, index);
        run(depth + 1);
        unplace(index);
        if (count_ >= limit_) return;
      }
    }
  }

  int count() const { return count_; }
  const std::vector<int>& first() const { return first_; }

 private:
  void place(std::size_t depth, int index) {
    const Candidate& c = table_.all[std::size_t(index)];
    const Word* live = live_.data() + depth * words_;
    Word* next = live_.data() + (depth + 1) * words_;
    std::copy(live, live + words_, next);
    // Gone: every band over one of this band's cells. That takes the other bands of this number
    // too, since each covers the number's own cell.
    for (int row = c.rect.row; row < c.rect.row + c.rect.h; ++row) {
      for (int col = c.rect.col; col < c.rect.col + c.rect.w; ++col) {
        const auto cell = std::size_t(table_.cell_index(col, row));
        const Word* over = bands_over(cell);
        auto [lo, hi] = span_[cell];
        for (int w = lo; w < hi; ++w) next[w] &= ~over[w];
      }
    }
    placed_[std::size_t(c.clue)] = 1;
    choice_[std::size_t(c.clue)] = index;
    const CellWord* cells = table_.cells_of(std::size_t(index));
    for (std::size_t w = 0; w < covered_.size(); ++w) covered_[w] |= cells[w];
    --remaining_;
  }
  void unplace(int index) {
    const Candidate& c = table_.all[std::size_t(index)];
    placed_[std::size_t(c.clue)] = 0;
    choice_[std::size_t(c.clue)] = -1;
    const CellWord* cells = table_.cells_of(std::size_t(index));
    for (std::size_t w = 0; w < covered_.size(); ++w) covered_[w] &= ~cells[w];
    ++remaining_;
  }

  // The bands live at the start over a cell, as a set; only the words from span_[cell].first up
  // to .second can be non-zero (a cell's bands belong to the numbers around it, which sit close
  // together in reading order).
  const Word* bands_over(std::size_t cell) const { return over_.data() + cell * words_; }

  const CandidateTable& table_;
  int limit_;
  std::size_t words_;
  std::size_t clues_;
  std::size_t cells_;
  std::vector<Word> over_;  // one set per cell
  std::vector<std::pair<int, int>> span_;
  std::vector<Word> live_;  // (clues + 1) sets, one per depth
  std::vector<char> placed_;
  std::vector<int> choice_;
  std::vector<CellWord> covered_;
  int remaining_;
  int count_ = 0;
  std::vector<int> first_;
};

}  // namespace

SolveResult solve(const Level& level, int limit) {
  if (limit < 1) return {};
  return solve(level, build_candidates(level), limit);
}

namespace {

SolveResult run_search(const CandidateTable& table, const Word* among, int limit) {
  SolveResult result;
  // A full board needs numbers that fill it; more than that can never fit.
  if (limit < 1 || table.overfull) return result;
  Search search(table, among, limit);
  search.run(0);
  result.count = search.count();
  for (int index : search.first()) result.first.push_back(table.all[std::size_t(index)].rect);
  return result;
}

}  // namespace

SolveResult solve(const Level&, const CandidateTable& table, int limit) { return run_search(table, nullptr, limit); }

SolveResult solve(const CandidateTable& table, const std::vector<CandidateWord>& among, int limit) {
  if (among.size() != std::size_t(table.words)) return {};
  return run_search(table, among.data(), limit);
}

namespace {

bool holds(const Rect& r, const Clue& c) { return r.contains(c.col, c.row); }

// Whether a tiling of the two bands' cells by `p` and `q` puts one band of a's area over a's
// number and the other over b's, other than a and b themselves.
bool other_answer(const Rect& p, const Rect& q, const Rect& a, const Clue& on_a, const Clue& on_b) {
  if (p.area() == a.area() && p != a && holds(p, on_a) && holds(q, on_b)) return true;
  return q.area() == a.area() && q != a && holds(q, on_a) && holds(p, on_b);
}

}  // namespace

bool lined_up(const Rect& a, const Rect& b) {
  if (a.col + a.w == b.col || b.col + b.w == a.col) return a.row == b.row && a.h == b.h;
  if (a.row + a.h == b.row || b.row + b.h == a.row) return a.col == b.col && a.w == b.w;
  return false;
}

bool recut(const Rect& a, const Clue& on_a, const Rect& b, const Clue& on_b) {
  if (!lined_up(a, b)) return false;
  // Two bands that fill a rectangle are a straight cut across it, and a's band is a whole number
  // of rows or columns on one side of it.
  const int left = std::min(a.col, b.col), top = std::min(a.row, b.row);
  const int right = std::max(a.col + a.w, b.col + b.w), bottom = std::max(a.row + a.h, b.row + b.h);
  const int w = right - left, h = bottom - top;
  if (a.area() % h == 0) {
    const int x = a.area() / h;
    if (other_answer({left, top, x, h}, {left + x, top, w - x, h}, a, on_a, on_b)) return true;
    if (other_answer({right - x, top, x, h}, {left, top, w - x, h}, a, on_a, on_b)) return true;
  }
  if (a.area() % w == 0) {
    const int y = a.area() / w;
    if (other_answer({left, top, w, y}, {left, top + y, w, h - y}, a, on_a, on_b)) return true;
    if (other_answer({left, bottom - y, w, y}, {left, top, w, h - y}, a, on_a, on_b)) return true;
  }
  return false;
}

}  // namespace puzzle
