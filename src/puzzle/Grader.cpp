// The human-style solver behind the grade. State is the set of bands still possible for each
// number; every step only ever removes bands, so the grader always terminates.
#include "puzzle/Grader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "puzzle/Candidates.h"
#include "puzzle/Solver.h"

namespace puzzle {

namespace {

using Word = CandidateWord;

// Work space the steps share, made once per grading rather than once per step: a what-if
// settles hundreds of trial states, and each would otherwise allocate its own.
struct Scratch {
  std::vector<char> fresh;  // per clue: settled by this single-fit step; all 0 between steps
  // The numbers settled by this single-fit step; on a game board (a fixed set size), their bands.
  std::vector<int> settled;
  std::vector<Word> gone;    // the bands a single-fit step takes away, as a candidate set
  std::vector<int> order;    // clues, fewest bands first
  std::vector<CellWord> board;  // every cell of the board, as a cell set
  // A quick short what-if's trial (State::quick_what_if): its own bands and sets.
  std::vector<CandidateWord> trial_alive;
  std::vector<CellWord> trial_sets;
  explicit Scratch(std::size_t clues) : fresh(clues), settled(), order() {
    settled.reserve(clues);
    order.reserve(clues);
  }
};

// Cell sets of n words (see CellWord): the few operations the steps need.
bool any_common(const CellWord* a, const CellWord* b, std::size_t n) {
  for (std::size_t w = 0; w < n; ++w)
    if (a[w] & b[w]) return true;
  return false;
}
// a & b & ~c is not empty.
bool any_common_outside(const CellWord* a, const CellWord* b, const CellWord* c, std::size_t n) {
  for (std::size_t w = 0; w < n; ++w)
    if (a[w] & b[w] & ~c[w]) return true;
  return false;
}
// b covers all of a.
bool covers(const CellWord* b, const CellWord* a, std::size_t n) {
  for (std::size_t w = 0; w < n; ++w)
    if ((a[w] & b[w]) != a[w]) return false;
  return true;
}

// Calls f(index) for every member of `set` from index lo up to hi, in order. f may remove members
// of the set; each is visited as it stood when its word was reached.
template <class F>
void for_each_in(const std::vector<Word>& set, int lo, int hi, F&& f) {
  if (lo >= hi) return;
  // Unsigned, so that the word and bit of an index are a shift and a mask.
  const unsigned first = unsigned(lo) / 64, last = unsigned(hi - 1) / 64;
  const Word head = ~Word(0) << (unsigned(lo) % 64), tail = ~Word(0) >> (63 - unsigned(hi - 1) % 64);
  for (unsigned w = first; w <= last; ++w) {
    Word bits = set[w];
    if (w == first) bits &= head;
    if (w == last) bits &= tail;
    while (bits) {
      const int index = int(w * 64 + unsigned(std::countr_zero(bits)));
      bits &= bits - 1;
      f(index);
    }
  }
}

// Calls f(cell) for every cell of a set of n words.
template <class F>
void for_each_cell(const CellWord* set, std::size_t n, F&& f) {
  for (std::size_t w = 0; w < n; ++w) {
    for (CellWord bits = set[w]; bits; bits &= bits - 1) f(int(w * 64 + unsigned(std::countr_zero(bits))));
  }
}

// Calls f(k) for every bit k of a set of numbers, lowest first.
template <class F>
void for_each_number(std::uint64_t set, F&& f) {
  for (; set; set &= set - 1) f(std::size_t(std::countr_zero(set)));
}

// Sweeps of easy steps a what-if follows (see State::what_if).
constexpr int kShortChain = 1;
constexpr int kLongChain = 1000;  // far more steps than any board has numbers and cells

// Fixed: the words in a cell set when known at compile time, else 0.
template <std::size_t Fixed>
class State {
 public:
  // quick: with the shortcuts below (track_, quick_what_if); without, every step is worked out
  // the long way, the measure the shortcuts are held to.
  State(const CandidateTable& table, Scratch& scratch, bool quick = true)
      : quick_(quick),
        t_(&table),
        cells_(table.cells.data()),
        s_(&scratch),
        n_(std::size_t(table.cell_words)),
        alive_(std::size_t(table.words), ~Word(0)),
        num_(table.by_clue.size()) {
    if (const std::size_t tail = table.all.size() % 64) alive_.back() = (Word(1) << tail) - 1;
    if constexpr (Fixed > 0) open_ = alive_;
    unsettled_ = int(num_.size());
    singles_.reserve(num_.size());
    const int cells = table.width * table.height;
    s_->gone.assign(std::size_t(table.words), 0);
    std::vector<CellWord>& board = s_->board;
    board.assign(n(), ~CellWord(0));
    if (cells % 64) board.back() = (CellWord(1) << (cells % 64)) - 1;
    sets_.assign(2 * n() * num_.size(), 0);
    for (std::size_t k = 0; k < num_.size(); ++k) {
      num_[k].count = int(table.by_clue[k].size());
      if (num_[k].count == 0) dead_ = true;
      if (num_[k].count == 1) singles_.push_back(int(k));
      // Until it is first worked out, a number may reach anywhere.
      std::copy(board.begin(), board.end(), sets_.begin() + std::ptrdiff_t(2 * n() * k));
    }
  }

  // From here on the cells keep who reaches them (track_). Most levels the generator tries are
  // settled by single fits and lonely cells alone, quicker without; the what-ifs are where the
  // cells pay for themselves, so they start it, from numbers all worked out again.
  void start_tracking() {
    if (track_ || !quick_ || num_.size() > 64) return;
    reachers_.assign(std::size_t(t_->width * t_->height), 0);
    for (std::size_t k = 0; k < num_.size(); ++k) {
      refresh(k);
      for_each_cell(reach_set(k), n(), [&](int cell) { reachers_[std::size_t(cell)] |= std::uint64_t(1) << k; });
    }
    track_ = true;
  }

  bool dead() const { return dead_; }
  bool solved() const { return unsettled_ == 0; }
  bool alive(int index) const { return (alive_[std::size_t(index) / 64] >> (std::size_t(index) % 64)) & 1; }
  int bands_left(int clue) const { return num_[std::size_t(clue)].count; }
  // The step that last took a band away from this number; 0 while it has all of its own.
  int last_cut(int clue) const { return num_[std::size_t(clue)].last_cut; }
  int only_band(int clue) const {
    int found = -1;
    for_each_alive(clue, [&](int index) {
      if (found < 0) found = index;
    });
    return found;
  }
  // One bit per candidate still possible, in the table's order.
  const std::vector<Word>& alive_set() const { return alive_; }
  // Which step the following removals belong to, for hints that explain themselves.
  void set_step(int g) { step_ = g; }
  const std::array<int, kMaxGrade + 1>& cuts() const { return cuts_; }

  void kill(int index) {
    if (!alive(index)) return;
    alive_[std::size_t(index) / 64] &= ~(Word(1) << (std::size_t(index) % 64));
    auto clue = std::size_t(t_->all[std::size_t(index)].clue);
    num_[clue].last_cut = step_;
    ++cuts_[std::size_t(step_)];
    num_[clue].stale = 1;
    if (track_) stale_ |= std::uint64_t(1) << clue, lost_band_ |= std::uint64_t(1) << clue;
    if (--num_[clue].count == 0) dead_ = true;
    if (num_[clue].count == 1 && !num_[clue].settled) singles_.push_back(int(clue));
  }

  // Keep only `index` for its number (the assumption of a what-if, or a guess).
  void assume(int index) {
    const int clue = t_->all[std::size_t(index)].clue;
    for_each_alive(clue, [&](int other) {
      if (other != index) kill(other);
    });
  }

  // Step 1: numbers with one band left claim its cells.
  bool single_fit() {
    CellWord claimed[kSetWords] = {};
    std::vector<char>& fresh = s_->fresh;
    std::vector<int>& settled = s_->settled;
    settled.clear();
    // Past the game's boards, or where the cells know who reaches them, the numbers near the
    // claimed cells are walked instead; `settled` holds numbers then, else their bands.
    const bool by_band = Fixed > 0 && !track_;
    // Only the numbers that came down to one band since the last step can settle now; which
    // order they settle in makes no difference.
    for (int k : singles_) {
      Number& number = num_[std::size_t(k)];
      if (number.settled || number.count != 1) continue;
      number.settled = 1;
      const int own = only_band(k);
      if (!by_band) fresh[std::size_t(k)] = 1;
      settled.push_back(by_band ? own : k);
      if constexpr (Fixed > 0) open_[std::size_t(own) / 64] &= ~(Word(1) << (std::size_t(own) % 64));
      --unsettled_;
      const CellWord* band = band_cells(own);
      if (any_common(claimed, band, n())) dead_ = true;  // two forced bands collide: a dead end
      for (std::size_t w = 0; w < n(); ++w) claimed[w] |= band[w];
    }
    singles_.clear();
    if (settled.empty()) return false;
    if (by_band) {
      // A game board has a hundred bands or so, a set of one or two words each: testing every
      // live band of the open numbers without a branch beats picking out the numbers near the
      // claimed cells first. Gone: those over a claimed cell, taken away in the table's order as
      // the walk below would; the bands settled, this step's too, are not open (see open_).
      std::vector<Word>& gone = s_->gone;
      for (std::size_t v = 0; v < alive_.size(); ++v) {
        Word hit = 0;
        for (Word bits = alive_[v] & open_[v]; bits; bits &= bits - 1) {
          const int b = std::countr_zero(bits);
          hit |= Word(any_common(band_cells(int(v * 64) + b), claimed, n())) << b;
        }
        gone[v] = hit;
      }
#ifdef TAUT_CHECK_CACHES
      // The test build checks that no band settled before this step is over a claimed cell.
      for (std::size_t v = 0; v < alive_.size(); ++v) {
        for (Word bits = alive_[v] & ~open_[v]; bits; bits &= bits - 1) {
          const int b = int(v * 64) + std::countr_zero(bits);
          if (std::find(settled.begin(), settled.end(), b) == settled.end() && any_common(band_cells(b), claimed, n()))
            std::abort();
        }
      }
#endif
      for (std::size_t v = 0; v < alive_.size(); ++v) {
        for (Word bits = gone[v]; bits; bits &= bits - 1) kill(int(v * 64 + std::size_t(std::countr_zero(bits))));
      }
      return true;
    }
    auto take_claimed = [&](std::size_t k) {
      // What a number reaches only ever shrinks, so the cells it reached before its latest
      // losses rule most numbers out without working them out again.
      if (fresh[k] || !any_common(reach_set(k), claimed, n()) || !any_common(reach(k), claimed, n())) return;
      for_each_alive(int(k), [&](int i) {
        if (any_common(band_cells(i), claimed, n())) kill(i);
      });
    };
    if (track_) {
      // Only the numbers that reached the claimed cells when last worked out, in the same order.
      std::uint64_t hit = 0;
      for_each_cell(claimed, n(), [&](int cell) { hit |= reachers_[std::size_t(cell)]; });
      for_each_number(hit, take_claimed);
    } else {
      for (std::size_t k = 0; k < num_.size(); ++k) take_claimed(k);
    }
    for (int k : settled) fresh[std::size_t(k)] = 0;
    return true;
  }

  // Step 2: a cell that only one number still reaches must be under that number's band.
  bool lonely_cell() {
    if (!t_->cover_all) return false;
    if (track_) return lonely_cell_tracked();
    CellWord once[kSetWords] = {}, twice[kSetWords] = {}, mine[kSetWords];
    for (std::size_t k = 0; k < num_.size(); ++k) {
      const CellWord* r = reach(k);
      for (std::size_t w = 0; w < n(); ++w) twice[w] |= once[w] & r[w], once[w] |= r[w];
    }
    const CellWord* board = s_->board.data();
    if (any_common_outside(board, board, once, n())) {
      dead_ = true;  // a cell nobody can reach: this line of play is wrong
      return false;
    }
    CellWord* only = once;
    for (std::size_t w = 0; w < n(); ++w) only[w] = once[w] & ~twice[w];
    bool progress = false;
    for (std::size_t k = 0; k < num_.size(); ++k) {
      const CellWord* r = reach(k);
      for (std::size_t w = 0; w < n(); ++w) mine[w] = r[w] & only[w];
      // Every band of the number covers its common cells, so only a lonely cell outside them
      // can take a band away.
      if (!any_common_outside(mine, mine, common(k), n())) continue;
      for_each_alive(int(k), [&](int index) {
        if (!covers(band_cells(index), mine, n())) kill(index), progress = true;
      });
    }
    return progress;
  }

  // Step 2 where the cells keep who reaches them. After a lonely-cell step, every number that
  // lost no band since has bands that all cover its lonely cells; a new lonely cell is one whose
  // count of reaching numbers dropped, and only its one number then needs looking at again.
  bool lonely_cell_tracked() {
    for_each_number(stale_, [&](std::size_t k) { refresh(k); });
    std::uint64_t check = lost_band_;
    if (!lonely_ready_) {
      // The first time, every cell and every number.
      lonely_ready_ = true;
      check = num_.size() == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << num_.size()) - 1;
      std::copy(s_->board.begin(), s_->board.end(), dropped_);
    }
    bool nobody = false;
    for_each_cell(dropped_, n(), [&](int cell) {
      const std::uint64_t by = reachers_[std::size_t(cell)];
      if (by == 0) nobody = true;
      else if ((by & (by - 1)) == 0) lonely_[std::size_t(cell) / 64] |= CellWord(1) << (unsigned(cell) % 64), check |= by;
    });
    std::fill(dropped_, dropped_ + n(), CellWord(0));
    if (nobody) {
      dead_ = true;  // a cell nobody can reach: this line of play is wrong
      return false;
    }
    lost_band_ = 0;
    bool progress = false;
    for_each_number(check, [&](std::size_t k) {
      CellWord mine[kSetWords];
      const CellWord* r = reach(k);
      for (std::size_t w = 0; w < n(); ++w) mine[w] = r[w] & lonely_[w];
      if (!any_common_outside(mine, mine, common(k), n())) return;
      for_each_alive(int(k), [&](int index) {
        if (!covers(band_cells(index), mine, n())) kill(index), progress = true;
      });
    });
    return progress;
  }

  // Step 3: cells every remaining band of a number covers are that number's alone.
  bool common_cells() {
    CellWord owned[kSetWords] = {}, others[kSetWords];
    for (std::size_t k = 0; k < num_.size(); ++k) {
      const CellWord* c = common(k);
      for (std::size_t w = 0; w < n(); ++w) owned[w] |= c[w];
    }
    bool progress = false;
    for (std::size_t k = 0; k < num_.size(); ++k) {
      const CellWord* c = common(k);
      for (std::size_t w = 0; w < n(); ++w) others[w] = owned[w] & ~c[w];
      if (!any_common(others, reach(k), n())) continue;
      for_each_alive(int(k), [&](int index) {
        if (any_common(band_cells(index), others, n())) kill(index), progress = true;
      });
    }
    return progress;
  }

  // Sweeps of steps 1-3 until nothing moves, the state is contradictory or max_rounds sweeps
  // were made. Each sweep takes every easy step on offer: that keeps the chain length monotone
  // (fewer bands left never makes a dead end take longer to show), so the grade does not depend
  // on the order in which the what-ifs happen to be tried. Only what-if trials settle, and they
  // ask only whether the line dies, so a sweep stops as soon as it has.
  void settle_easy(int max_rounds) {
    for (int round = 0; round < max_rounds && !dead_ && !solved(); ++round) {
      bool progress = single_fit();
      if (!dead_) progress = lonely_cell() || progress;
      if (!dead_) progress = common_cells() || progress;
      if (!progress) break;
    }
  }

  // Steps 4 and 5: one band whose consequences, followed with the easy steps, run into a dead
  // end is removed. A short chain (kShortChain sweeps) is something a player sees at a glance; a
  // long one has to be followed through. Numbers with the fewest bands are tried first, as a
  // player would.
  bool what_if(int max_rounds) {
    State trial = *this;
    for (int k : clues_by_fewest_bands()) {
      int gone = -1;
      for_each_alive(k, [&](int index) {
        if (gone >= 0) return;
        trial = *this;  // the same sizes, so no allocation
        trial.assume(index);
        trial.settle_easy(max_rounds);
        if (trial.dead()) gone = index;
      });
      if (gone >= 0) {
        kill(gone);
        return true;
      }
    }
    return false;
  }

  // The short what-if (what_if(kShortChain)) as the grading and the hints take it: right after
  // sweeps of steps 1-3 that found nothing more. Its trials only ask whether one sweep from the
  // band assumed dies, and on a board that took every easy step a sweep changes little, so each
  // trial is worked out as its changes to that board (quick_dies) rather than on a whole copy of
  // it. The same bands go as in what_if; a board of more numbers than a word has bits, or a
  // grading asked to play the trials out in full, goes through what_if itself.
  bool quick_what_if() {
    start_tracking();
    if (!track_) return what_if(kShortChain);
    prepare_quick();
    for (int k : clues_by_fewest_bands()) {
      int gone = -1;
      for_each_alive(k, [&](int index) {
        if (gone < 0 && quick_dies(index)) gone = index;
      });
      if (gone >= 0) {
        kill(gone);
        return true;
      }
    }
    return false;
  }

  // The unsettled numbers, fewest bands first, ties in reading order. Valid until the next call.
  const std::vector<int>& clues_by_fewest_bands() const {
    std::vector<int>& order = s_->order;
    order.clear();
    for (std::size_t k = 0; k < num_.size(); ++k) {
      if (!num_[k].settled) order.push_back(int(k));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return num_[std::size_t(a)].count < num_[std::size_t(b)].count; });
    return order;
  }

 private:
  bool quick_;
  // What quick_dies starts from: which numbers reach each cell, the cells only one number
  // reaches, and the cells some number's every band covers.
  void prepare_quick() {
    // at[j]: the cells more than j numbers reach.
    CellWord at[4][kSetWords] = {};
    std::fill(owned_, owned_ + n(), CellWord(0));
    for (std::size_t k = 0; k < num_.size(); ++k) {
      const CellWord* r = reach(k);
      const CellWord* c = common(k);
      for (std::size_t w = 0; w < n(); ++w) {
        at[3][w] |= at[2][w] & r[w], at[2][w] |= at[1][w] & r[w], at[1][w] |= at[0][w] & r[w], at[0][w] |= r[w];
        owned_[w] |= c[w];
      }
    }
    for (std::size_t w = 0; w < n(); ++w) {
      only_[w] = at[0][w] & ~at[1][w];
      two_[w] = at[1][w] & ~at[2][w];
      three_[w] = at[2][w] & ~at[3][w];
    }
    s_->trial_alive.resize(alive_.size());
    s_->trial_sets.resize(sets_.size());
  }

  // Whether assuming `index` and one sweep of steps 1-3 (settle_easy(1)) run into a dead end,
  // worked out from the numbers the sweep touches. The board it starts from took every easy step
  // on offer: every number down to one band is settled, no lonely cell takes a band away and no
  // common cell does. So a number whose bands the sweep leaves alone only loses bands where the
  // cells it reaches go lonely, or where another number's common cells grow.
  bool quick_dies(int index) {
    std::vector<Word>& alive = s_->trial_alive;
    std::copy(alive_.begin(), alive_.end(), alive.begin());
    const std::vector<std::uint64_t>& reachers = reachers_;
    // Numbers whose bands this trial took away, with their sets in s_->trial_sets.
    std::uint64_t changed = 0;
    CellWord* sets = s_->trial_sets.data();
    auto reach_now = [&](std::size_t k) -> const CellWord* {
      return (changed >> k) & 1 ? sets + 2 * n() * k : reach_set(k);
    };
    auto common_now = [&](std::size_t k) -> const CellWord* {
      return (changed >> k) & 1 ? sets + 2 * n() * k + n() : common_set(k);
    };
    // Takes away k's bands that out(band, cells) says to, and works its sets out again; false
    // when none is left.
    auto cut = [&](std::size_t k, auto&& out) {
      CellWord r[kSetWords] = {}, c[kSetWords];
      std::fill(c, c + n(), ~CellWord(0));
      bool any = false;
      for_each_in(alive, t_->first_of(k), t_->first_of(k + 1), [&](int b) {
        const CellWord* cells = band_cells(b);
        if (out(b, cells)) {
          alive[std::size_t(b) / 64] &= ~(Word(1) << (std::size_t(b) % 64));
          return;
        }
        for (std::size_t w = 0; w < n(); ++w) r[w] |= cells[w], c[w] &= cells[w];
        any = true;
      });
      if (!any) return false;
      std::copy(r, r + n(), sets + 2 * n() * k);
      std::copy(c, c + n(), sets + 2 * n() * k + n());
      changed |= std::uint64_t(1) << k;
      return true;
    };

    // The assumption and its single fit: the band's cells are its number's alone.
    const auto clue = std::size_t(t_->all[std::size_t(index)].clue);
    const CellWord* claimed = band_cells(index);
    cut(clue, [&](int band, const CellWord*) { return band != index; });
    std::uint64_t hit = 0;
    for_each_cell(claimed, n(), [&](int cell) { hit |= reachers[std::size_t(cell)]; });
    hit &= ~(std::uint64_t(1) << clue);
    bool dead = false;
    for_each_number(hit, [&](std::size_t k) {
      if (!dead && !cut(k, [&](int, const CellWord* cells) { return any_common(cells, claimed, n()); })) dead = true;
    });
    if (dead) return true;

    // Lonely cells: only where some number stopped reaching, and there the number left is the
    // only one that may need to lose bands.
    if (t_->cover_all) {
      // lost[j]: the cells more than j of the changed numbers stopped reaching.
      CellWord only[kSetWords], lost[3][kSetWords] = {};
      std::copy(only_, only_ + n(), only);
      for_each_number(changed, [&](std::size_t k) {
        const CellWord* before = reach_set(k);
        const CellWord* now = reach_now(k);
        for (std::size_t w = 0; w < n(); ++w) {
          const CellWord gone = before[w] & ~now[w];
          lost[2][w] |= lost[1][w] & gone, lost[1][w] |= lost[0][w] & gone, lost[0][w] |= gone;
        }
      });
      std::uint64_t check = changed;
      if (!any_common(lost[2], lost[2], n())) {
        // A cell's count of numbers reaching it drops by at most two: from one or two to none
        // is a dead end, from two or three to one a lonely cell.
        CellWord lonely[kSetWords];
        for (std::size_t w = 0; w < n(); ++w) {
          if ((only_[w] & lost[0][w]) | (two_[w] & lost[1][w])) dead = true;
          lonely[w] = (two_[w] & lost[0][w] & ~lost[1][w]) | (three_[w] & lost[1][w]);
          only[w] |= lonely[w];
        }
        if (dead) return true;
        for_each_cell(lonely, n(), [&](int cell) { check |= reachers[std::size_t(cell)]; });
      } else {
        // Rarely more: counted cell by cell.
        for_each_cell(lost[0], n(), [&](int cell) {
          std::uint64_t by = reachers[std::size_t(cell)] & ~changed;
          for_each_number(reachers[std::size_t(cell)] & changed, [&](std::size_t k) {
            if ((reach_now(k)[std::size_t(cell) / 64] >> (unsigned(cell) % 64)) & 1) by |= std::uint64_t(1) << k;
          });
          if (by == 0) dead = true;  // a cell nobody reaches
          else if ((by & (by - 1)) == 0) only[std::size_t(cell) / 64] |= CellWord(1) << (unsigned(cell) % 64), check |= by;
        });
        if (dead) return true;
      }
      for_each_number(check, [&](std::size_t k) {
        if (dead) return;
        CellWord mine[kSetWords];
        const CellWord* r = reach_now(k);
        for (std::size_t w = 0; w < n(); ++w) mine[w] = r[w] & only[w];
        if (!any_common_outside(mine, mine, common_now(k), n())) return;
        if (!cut(k, [&](int, const CellWord* cells) { return !covers(cells, mine, n()); })) dead = true;
      });
      if (dead) return true;
    }

    // Common cells: the numbers that changed, and those that reach where the common cells grew.
    CellWord owned[kSetWords], grown[kSetWords];
    std::copy(owned_, owned_ + n(), owned);
    for_each_number(changed, [&](std::size_t k) {
      const CellWord* c = common_now(k);
      for (std::size_t w = 0; w < n(); ++w) owned[w] |= c[w];
    });
    for (std::size_t w = 0; w < n(); ++w) grown[w] = owned[w] & ~owned_[w];
    std::uint64_t check = changed;
    for_each_cell(grown, n(), [&](int cell) { check |= reachers[std::size_t(cell)]; });
    for_each_number(check, [&](std::size_t k) {
      if (dead) return;
      CellWord others[kSetWords];
      const CellWord* c = common_now(k);
      for (std::size_t w = 0; w < n(); ++w) others[w] = owned[w] & ~c[w];
      if (!any_common(others, reach_now(k), n())) return;
      bool left = false;
      for_each_in(alive, t_->first_of(k), t_->first_of(k + 1), [&](int b) {
        left = left || !any_common(band_cells(b), others, n());
      });
      dead = !left;
    });
    return dead;
  }

  template <class F>
  void for_each_alive(int clue, F&& f) const {
    for_each_in(alive_, t_->first_of(std::size_t(clue)), t_->first_of(std::size_t(clue) + 1), f);
  }
  // The cells a number's live bands cover, and those all of them cover; worked out again only
  // for the numbers that lost a band since.
  const CellWord* reach(std::size_t clue) {
    if (num_[clue].stale) refresh(clue);
    return reach_set(clue);
  }
  const CellWord* common(std::size_t clue) {
    if (num_[clue].stale) refresh(clue);
    return common_set(clue);
  }
  // As last worked out, stale or not.
  CellWord* reach_set(std::size_t clue) { return sets_.data() + 2 * n() * clue; }
  CellWord* common_set(std::size_t clue) { return sets_.data() + 2 * n() * clue + n(); }
  void refresh(std::size_t clue) {
    // Worked out in locals, which a small board's fit in registers, and stored once.
    CellWord r[kSetWords], c[kSetWords];
    std::fill(r, r + n(), CellWord(0));
    std::fill(c, c + n(), ~CellWord(0));
    bool any = false;
    for_each_alive(int(clue), [&](int index) {
      const CellWord* cells = band_cells(index);
      for (std::size_t w = 0; w < n(); ++w) r[w] |= cells[w], c[w] &= cells[w];
      any = true;
    });
    if (!any) std::fill(c, c + n(), CellWord(0));
    if (track_) {
      CellWord lost[kSetWords];
      const CellWord* before = reach_set(clue);
      for (std::size_t w = 0; w < n(); ++w) lost[w] = before[w] & ~r[w];
      for_each_cell(lost, n(), [&](int cell) { reachers_[std::size_t(cell)] &= ~(std::uint64_t(1) << clue); });
      for (std::size_t w = 0; w < n(); ++w) dropped_[w] |= lost[w];
      stale_ &= ~(std::uint64_t(1) << clue);
    }
    std::copy(r, r + n(), reach_set(clue));
    std::copy(c, c + n(), common_set(clue));
    num_[clue].stale = 0;
  }
  // The cells of table.all[index].
  const CellWord* band_cells(int index) const { return cells_ + std::size_t(index) * n(); }

  const CandidateTable* t_;
  const CellWord* cells_;  // t_->cells, read where a store through a cell set could seem to change it
  Scratch* s_;
  // Words in a cell set: fixed for the game's boards, so the steps' loops over them unroll.
  std::size_t n() const {
    if constexpr (Fixed > 0) return Fixed;
    else return n_;
  }
  // The steps' own sets live on the stack, where the compiler can keep a small board's in
  // registers.
  static constexpr std::size_t kSetWords = Fixed > 0 ? Fixed : std::size_t(kMaxCells + 63) / 64;
  std::size_t n_;
  std::vector<Word> alive_;  // one bit per candidate
  // On a game board: the bands of the numbers not settled yet, alive or not. A settled band is
  // never taken away by a later single fit: the step that settled it took every band over its
  // cells, so no band settled later can reach them.
  std::vector<Word> open_;
  // What the steps know of each number.
  struct Number {
    int count = 0;     // live bands
    int last_cut = 0;  // see last_cut()
    char settled = 0;
    char stale = 1;  // reach and common predate its last lost band
  };
  std::vector<Number> num_;
  // Per number, the cells its live bands cover (while stale, a superset of them) and then the
  // cells all of them cover: 2 * n() words each.
  std::vector<CellWord> sets_;
  std::vector<int> singles_;  // numbers that came down to one band and may not be settled yet
  int unsettled_ = 0;
  int step_ = 0;
  std::array<int, kMaxGrade + 1> cuts_{};  // see Grade::cuts
  bool dead_ = false;
  // Per cell, the numbers whose bands reached it when they were last worked out, one bit each:
  // kept for boards of at most 64 numbers (track_).
  bool track_ = false;
  std::vector<std::uint64_t> reachers_;
  // With track_: the numbers not worked out since they lost a band, and those that lost one since
  // the last lonely-cell step; the cells some number stopped reaching since then; the cells one
  // number alone reaches, as of that step.
  std::uint64_t stale_ = 0;
  std::uint64_t lost_band_ = 0;
  bool lonely_ready_ = false;
  CellWord dropped_[kSetWords] = {};
  CellWord lonely_[kSetWords] = {};
  // See prepare_quick: the cells exactly one, two and three numbers reach.
  CellWord only_[kSetWords] = {};
  CellWord two_[kSetWords] = {};
  CellWord three_[kSetWords] = {};
  CellWord owned_[kSetWords] = {};
};

constexpr std::string_view kLabels[] = {"unsound",  "single fit", "lonely cell", "common cells",
                                        "what if", "long chain", "guess"};

constexpr const char* kWrongBandReason = "This band cannot be part of the answer";

const char* hint_reason_words(int step) {
  switch (step) {
    case 2: return "Only the %d can reach this cell";
    case 3: return "The other numbers need their sure cells, so the %d fits here only";
    case 4: return "Any other band for this %d soon runs into a dead end";
    case 5: return "Any other band for this %d runs into a dead end in the end";
    case 6: return "Nothing simpler settles it: this %d goes here";
    default: return "This %d fits in one place only";
  }
}

std::string with_number(std::string_view words, int number) {
  std::string out(words);
  const std::size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(number));
  return out;
}

}  // namespace

std::string_view grade_label(int value) {
  return value >= 0 && value <= kMaxGrade ? kLabels[value] : kLabels[0];
}

int Grade::effort() const {
  int total = 0;
  for (int g = 1; g <= kMaxGrade; ++g) total += steps[std::size_t(g)] * g * g;
  return total;
}

Grade grade(const Level& level) { return grade(build_candidates(level)); }

namespace {

// The main line of the grading. With a solution known (the level unique) it is used for the
// guesses; without one, the solver is asked the first time the sure steps run out, among the
// bands they left. Most levels never get there: when the sure steps alone settle every number,
// that is the only solution.
template <std::size_t Fixed>
Grade grade_line(const CandidateTable& table, const SolveResult* known, GradeStop stop, bool quick) {
  Grade result;
  result.label = std::string(grade_label(0));
  if (table.overfull) return result;

  Scratch scratch(table.by_clue.size());
  State<Fixed> state(table, scratch, quick);
  SolveResult found;
  const SolveResult* solution = known;
  auto unique = [&] {
    if (!solution) found = solve(table, state.alive_set(), 2), solution = &found;
    return solution->count == 1;
  };
  auto take = [&](int g) {
    ++result.steps[std::size_t(g)];
    result.value = std::max(result.value, g);
  };
  // Every step is tried only once the easier ones found nothing, so the step about to be tried
  // is the easiest the level can still take: the whole grade comes to at least that step, and
  // its effort to at least that step's more. Past the stop, the harder steps are not worked out.
  // What the stop counts, at the least, once the step about to be tried is taken. Past single
  // fits every step takes a band away: a number down to one band is settled first.
  auto so_far = [&](int g) {
    if (!stop.by_cuts) return result.effort() + g * g;
    int total = g > stop.ceiling && g > 1 ? g * g : 0;
    for (int s = stop.ceiling + 1; s <= kMaxGrade; ++s) total += state.cuts()[std::size_t(s)] * s * s;
    return total;
  };
  auto past = [&](int g) {
    const int value = std::max(result.value, g);
    if (value <= stop.ceiling) return false;
    if (so_far(g) + (value - stop.ceiling - 1) * stop.per_grade < stop.effort) return false;
    result.value = value;
    result.partial = true;
    return true;
  };
  while (!state.solved() && !state.dead()) {
    if (past(1)) break;
    if (state.set_step(1), state.single_fit()) take(1);
    else if (past(2)) break;
    else if (state.set_step(2), state.lonely_cell()) take(2);
    else if (past(3)) break;
    else if (state.set_step(3), state.common_cells()) take(3);
    else if (past(4)) break;
    else if (!unique()) return Grade{0, std::string(grade_label(0)), {}, false, {}};
    else if (state.set_step(4), state.quick_what_if()) take(4);
    else if (past(5)) break;
    else if (state.set_step(5), state.what_if(kLongChain)) take(5);
    else if (past(6)) break;
    else {
      state.set_step(6);
      // Stuck: the player guesses on the number with the fewest bands and, the level being
      // unique, the right band is the one in the solution.
      int k = state.clues_by_fewest_bands().front();
      for (int index : table.by_clue[std::size_t(k)]) {
        if (table.all[std::size_t(index)].rect == solution->first[std::size_t(k)]) state.assume(index);
      }
      take(6);
    }
  }
  // The sure steps never rule out a band of a solution, so a dead end means there is none.
  if (state.dead()) return Grade{0, std::string(grade_label(0)), {}, false, {}};
  // A level with no numbers is finished before the first step; it is as easy as they come.
  result.value = std::max(result.value, 1);
  result.label = std::string(grade_label(result.value));
  result.cuts = state.cuts();
  return result;
}

// The game's boards take one or two words a cell set; any other, as many as it needs.
Grade grade_any(const CandidateTable& table, const SolveResult* known, GradeStop stop, bool quick = true) {
  switch (table.cell_words) {
    case 1: return grade_line<1>(table, known, stop, quick);
    case 2: return grade_line<2>(table, known, stop, quick);
    default: return grade_line<0>(table, known, stop, quick);
  }
}

}  // namespace

Grade grade(const CandidateTable& table, const SolveResult& solution, GradeStop stop) {
  if (solution.count != 1) return Grade{0, std::string(grade_label(0)), {}, false, {}};
  return grade_any(table, &solution, stop);
}

Grade grade(const CandidateTable& table, GradeStop stop) { return grade_any(table, nullptr, stop); }

Grade grade_in_full(const CandidateTable& table, GradeStop stop) { return grade_any(table, nullptr, stop, false); }

}  // namespace puzzle

namespace puzzle {

Hint next_hint(const Level& level, const std::vector<Rect>& drawn) {
  Hint hint;
  SolveResult solution = solve(level, 1);
  if (solution.count == 0) return hint;
  std::vector<char> done(level.clues.size(), 0);
  for (const Rect& band : drawn) {
    auto at = std::find(solution.first.begin(), solution.first.end(), band);
    if (at == solution.first.end()) {
      hint.kind = Hint::Kind::WrongBand;
      hint.band = band;
      hint.reason_words = kWrongBandReason;
      hint.reason = kWrongBandReason;
      return hint;
    }
    done[std::size_t(at - solution.first.begin())] = 1;
  }

  CandidateTable table = build_candidates(level);
  Scratch scratch(table.by_clue.size());
  // Hints are asked for one at a time: the general sets are quick enough.
  State<0> state(table, scratch);
  for (std::size_t k = 0; k < done.size(); ++k) {
    if (!done[k]) continue;
    for (int index : table.by_clue[k])
      if (table.all[std::size_t(index)].rect == solution.first[k]) state.assume(index);
  }
  // The grader's own order of steps; before each, a number left with one band is the hint. Of
  // several, the one settled by the easiest step reads best.
  for (int guard = 0; guard <= int(table.all.size()) + 1; ++guard) {
    int best = -1;
    for (std::size_t k = 0; k < done.size(); ++k) {
      if (done[k] || state.bands_left(int(k)) != 1) continue;
      if (best < 0 || state.last_cut(int(k)) < state.last_cut(best)) best = int(k);
    }
    if (best >= 0) {
      hint.kind = Hint::Kind::Band;
      hint.clue = best;
      hint.band = table.all[std::size_t(state.only_band(best))].rect;
      hint.step = std::max(1, state.last_cut(best));
      hint.reason_words = hint_reason_words(hint.step);
      hint.reason = with_number(hint.reason_words, level.clues[std::size_t(best)].value);
      return hint;
    }
    if (state.solved() || state.dead()) break;
    state.set_step(1);
    if (state.single_fit()) continue;
    state.set_step(2);
    if (state.lonely_cell()) continue;
    state.set_step(3);
    if (state.common_cells()) continue;
    state.set_step(4);
    if (state.quick_what_if()) continue;
    state.set_step(5);
    if (state.what_if(kLongChain)) continue;
    state.set_step(6);
    std::vector<int> open;
    for (int k : state.clues_by_fewest_bands())
      if (!done[std::size_t(k)]) open.push_back(k);
    if (open.empty()) break;
    for (int index : table.by_clue[std::size_t(open.front())])
      if (table.all[std::size_t(index)].rect == solution.first[std::size_t(open.front())]) state.assume(index);
  }
  return hint;
}

}  // namespace puzzle
