// The human-style solver behind the grade. State is the set of bands still possible for each
// number; every step only ever removes bands, so the grader always terminates.
#include "puzzle/Grader.h"

#include <algorithm>

#include "puzzle/Candidates.h"
#include "puzzle/Solver.h"

namespace puzzle {

namespace {

class State {
 public:
  explicit State(const CandidateTable& table)
      : t_(&table),
        alive_(table.all.size(), 1),
        count_(table.by_clue.size()),
        settled_(table.by_clue.size(), 0),
        last_cut_(table.by_clue.size(), 0) {
    for (std::size_t k = 0; k < count_.size(); ++k) {
      count_[k] = int(table.by_clue[k].size());
      if (count_[k] == 0) dead_ = true;
    }
    for (int i = 0; i < table.width * table.height; ++i) board_.set(std::size_t(i));
  }

  bool dead() const { return dead_; }
  bool solved() const { return std::find(settled_.begin(), settled_.end(), 0) == settled_.end(); }
  bool alive(int index) const { return alive_[std::size_t(index)] != 0; }
  int bands_left(int clue) const { return count_[std::size_t(clue)]; }
  // The step that last took a band away from this number; 0 while it has all of its own.
  int last_cut(int clue) const { return last_cut_[std::size_t(clue)]; }
  int only_band(int clue) const {
    for (int index : t_->by_clue[std::size_t(clue)])
      if (alive(index)) return index;
    return -1;
  }
  // Which step the following removals belong to, for hints that explain themselves.
  void set_step(int g) { step_ = g; }

  void kill(int index) {
    if (!alive_[std::size_t(index)]) return;
    alive_[std::size_t(index)] = 0;
    auto clue = std::size_t(t_->all[std::size_t(index)].clue);
    last_cut_[clue] = step_;
    if (--count_[clue] == 0) dead_ = true;
  }

  // Keep only `index` for its number (the assumption of a what-if, or a guess).
  void assume(int index) {
    for (int other : t_->by_clue[std::size_t(t_->all[std::size_t(index)].clue)]) {
      if (other != index) kill(other);
    }
  }

  // Step 1: numbers with one band left claim its cells.
  bool single_fit() {
    CellSet claimed;
    std::vector<char> fresh(count_.size(), 0);
    for (std::size_t k = 0; k < count_.size(); ++k) {
      if (settled_[k] || count_[k] != 1) continue;
      settled_[k] = fresh[k] = 1;
      for (int index : t_->by_clue[k]) {
        if (!alive(index)) continue;
        const CellSet& band = t_->all[std::size_t(index)].cells;
        if ((claimed & band).any()) dead_ = true;  // two forced bands collide: a dead end
        claimed |= band;
      }
    }
    if (std::find(fresh.begin(), fresh.end(), 1) == fresh.end()) return false;
    for (std::size_t i = 0; i < t_->all.size(); ++i) {
      const Candidate& c = t_->all[i];
      if (alive_[i] && !fresh[std::size_t(c.clue)] && (c.cells & claimed).any()) kill(int(i));
    }
    return true;
  }

  // Step 2: a cell that only one number still reaches must be under that number's band.
  bool lonely_cell() {
    if (!t_->cover_all) return false;
    std::vector<CellSet> reach = reaches();
    CellSet once, twice;
    for (const auto& r : reach) {
      twice |= once & r;
      once |= r;
    }
    if ((board_ & ~once).any()) {
      dead_ = true;  // a cell nobody can reach: this line of play is wrong
      return false;
    }
    CellSet only = once & ~twice;
    bool progress = false;
    for (std::size_t k = 0; k < reach.size(); ++k) {
      CellSet mine = reach[k] & only;
      if (mine.none()) continue;
      for (int index : t_->by_clue[k]) {
        if (alive(index) && (t_->all[std::size_t(index)].cells & mine) != mine) kill(index), progress = true;
      }
    }
    return progress;
  }

  // Step 3: cells every remaining band of a number covers are that number's alone.
  bool common_cells() {
    std::vector<CellSet> common(count_.size());
    std::vector<char> any(count_.size(), 0);
    for (std::size_t i = 0; i < t_->all.size(); ++i) {
      if (!alive_[i]) continue;
      auto k = std::size_t(t_->all[i].clue);
      common[k] = any[k] ? common[k] & t_->all[i].cells : t_->all[i].cells;
      any[k] = 1;
    }
    CellSet owned;
    for (const auto& c : common) owned |= c;
    bool progress = false;
    for (std::size_t i = 0; i < t_->all.size(); ++i) {
      const Candidate& c = t_->all[i];
      if (alive_[i] && (c.cells & owned & ~common[std::size_t(c.clue)]).any()) kill(int(i)), progress = true;
    }
    return progress;
  }

  // Sweeps of steps 1-3 until nothing moves, the state is contradictory or max_rounds sweeps
  // were made. Each sweep takes every easy step on offer: that keeps the chain length monotone
  // (fewer bands left never makes a dead end take longer to show), so the grade does not depend
  // on the order in which the what-ifs happen to be tried.
  void settle_easy(int max_rounds) {
    for (int round = 0; round < max_rounds && !dead_ && !solved(); ++round) {
      bool progress = single_fit();
      progress = lonely_cell() || progress;
      progress = common_cells() || progress;
      if (!progress) break;
    }
  }

  // Steps 4 and 5: one band whose consequences, followed with the easy steps, run into a dead
  // end is removed. A short chain (kShortChain sweeps) is something a player sees at a glance; a
  // long one has to be followed through. Numbers with the fewest bands are tried first, as a
  // player would.
  bool what_if(int max_rounds) {
    for (int k : clues_by_fewest_bands()) {
      for (int index : t_->by_clue[std::size_t(k)]) {
        if (!alive(index)) continue;
        State trial = *this;
        trial.assume(index);
        trial.settle_easy(max_rounds);
        if (trial.dead()) {
          kill(index);
          return true;
        }
      }
    }
    return false;
  }

  std::vector<int> clues_by_fewest_bands() const {
    std::vector<int> order;
    for (std::size_t k = 0; k < count_.size(); ++k) {
      if (!settled_[k]) order.push_back(int(k));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count_[std::size_t(a)] < count_[std::size_t(b)]; });
    return order;
  }

 private:
  std::vector<CellSet> reaches() const {
    std::vector<CellSet> reach(count_.size());
    for (std::size_t i = 0; i < t_->all.size(); ++i) {
      if (alive_[i]) reach[std::size_t(t_->all[i].clue)] |= t_->all[i].cells;
    }
    return reach;
  }

  const CandidateTable* t_;
  std::vector<char> alive_;
  std::vector<int> count_;
  std::vector<char> settled_;
  std::vector<int> last_cut_;
  int step_ = 0;
  CellSet board_;
  bool dead_ = false;
};

constexpr int kShortChain = 1;
constexpr int kLongChain = 1000;  // far more steps than any board has numbers and cells

constexpr std::string_view kLabels[] = {"unsound",  "single fit", "lonely cell", "common cells",
                                        "what if", "long chain", "guess"};

std::string hint_reason(int step, int number) {
  const std::string n = std::to_string(number);
  switch (step) {
    case 2: return "Only the " + n + " can reach this cell";
    case 3: return "The other numbers need their sure cells, so the " + n + " fits here only";
    case 4: return "Any other band for this " + n + " soon runs into a dead end";
    case 5: return "Any other band for this " + n + " runs into a dead end in the end";
    case 6: return "Nothing simpler settles it: this " + n + " goes here";
    default: return "This " + n + " fits in one place only";
  }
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

Grade grade(const Level& level) {
  CandidateTable table = build_candidates(level);
  return grade(table, solve(level, table, 2));
}

Grade grade(const CandidateTable& table, const SolveResult& solution) {
  Grade result;
  result.label = std::string(grade_label(0));
  if (solution.count != 1) return result;

  State state(table);
  auto take = [&](int g) {
    ++result.steps[std::size_t(g)];
    result.value = std::max(result.value, g);
  };
  while (!state.solved() && !state.dead()) {
    if (state.single_fit()) take(1);
    else if (state.lonely_cell()) take(2);
    else if (state.common_cells()) take(3);
    else if (state.what_if(kShortChain)) take(4);
    else if (state.what_if(kLongChain)) take(5);
    else {
      // Stuck: the player guesses on the number with the fewest bands and, the level being
      // unique, the right band is the one in the solution.
      int k = state.clues_by_fewest_bands().front();
      for (int index : table.by_clue[std::size_t(k)]) {
        if (table.all[std::size_t(index)].rect == solution.first[std::size_t(k)]) state.assume(index);
      }
      take(6);
    }
  }
  // A level with no numbers is finished before the first step; it is as easy as they come.
  result.value = std::max(result.value, 1);
  result.label = std::string(grade_label(result.value));
  return result;
}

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
      hint.reason = "This band cannot be part of the answer";
      return hint;
    }
    done[std::size_t(at - solution.first.begin())] = 1;
  }

  CandidateTable table = build_candidates(level);
  State state(table);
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
      hint.reason = hint_reason(hint.step, level.clues[std::size_t(best)].value);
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
    if (state.what_if(kShortChain)) continue;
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
