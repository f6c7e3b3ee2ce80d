// Random partition, one number per part, then the solver and the grader as the filter. Most of
// the tuning lives in the band-area weights: many small bands make easy levels, a mix of large
// bands with several shapes makes the ambiguity that hard levels are built from, and a long
// chain is quickest found among many small bands again, each pressing on its neighbours.
#include "puzzle/Generator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "puzzle/Grader.h"
#include "puzzle/Random.h"
#include "puzzle/RunAhead.h"
#include "puzzle/Solver.h"
#include "util/Threads.h"

namespace puzzle {

namespace {

constexpr int kPlacementsPerBoard = 6;
// A climb keeps about one change in eight, so more threads than that mostly grade levels that
// are thrown away.
constexpr unsigned kMostUsefulThreads = 8;
// A few milliseconds of grading: nearly every easy level is found by then, and starting threads
// (and waiting for them to stop) would only slow those down. A long chain is never found that
// soon, so its search has them from the start.
constexpr std::uint64_t kTrialsBeforeHelpers = 400;
// The long chain's grade (see Grader.h).
constexpr int kLongChainGrade = 5;
constexpr int kClimbSteps = 80;
// From the long chain on the tuned search parts from the plain one. Its climbs end once this
// many changes in a row were turned down (a board that still gains is likelier to get there than
// a new one), and at the longest climb in any case: a change that mends the count of numbers is
// taken even when the level moves away, so gaining alone need not end.
constexpr int kStallSteps = 40;
constexpr int kLongestClimb = 400;
// How far apart two grades are when the climb compares levels: more than any effort.
constexpr int kGradeApart = 100000;
// A single-fit level on a board past the game's: see plan_for.
constexpr int kWideStallSteps = 80;
constexpr int kWideLongestClimb = 4000;

// What the search looks for in its boards and how long it climbs each: where the searches part.
struct Plan {
  double mean_area = 0;  // see GenerateOptions::mean_area
  // A climb ends after `stall` changes in a row were turned down, or at step `longest`; the
  // plain search's climbs are all kClimbSteps long.
  int stall = kClimbSteps;
  int longest = kClimbSteps;
  // How a level above the grade asked for is measured: false, by its steps (Grade::effort);
  // true, by the bands its steps above that grade take away (Grade::cuts).
  bool by_cuts = false;
  // A change that leaves the level as far away as it was is taken too.
  bool sideways = false;
};

Plan plan_for(GridSize size, int difficulty, const GenerateOptions& options) {
  // Past the game's largest board the bands stay its size: a longer side only adds more of them,
  // and larger ones make the easy grades too loose to pin down.
  const double root = std::sqrt(double(std::min(grid_width(size) * grid_height(size), 9 * 12)));
  Plan plan;
  if (options.search == Search::Tuned && difficulty >= kLongChainGrade) {
    // About 3 cells on 9 x 12, 2 on 5 x 9: smaller still is quicker, but a board of twos and
    // threes stops reading as a puzzle of shapes.
    plan.mean_area = std::clamp(root * 0.3, 2.0, 9.0);
    plan.stall = kStallSteps;
    plan.longest = kLongestClimb;
  } else {
    plan.mean_area = std::clamp(root * 0.55 + 0.35 * difficulty, 2.0, 9.0);
  }
  if (!is_game_size(size)) {
    // On a board of several hundred cells the hard places lie apart, and one step mends them all
    // at once: mending one of them takes none of the steps away, only some of the bands they
    // take, so that is what the climb counts.
    plan.by_cuts = true;
    if (difficulty == 1) {
      // Every hard place must go before a level is all single fits, and there are many: the
      // climb goes on while it gains and may cross level ground between two gains, or it stalls
      // a few places short on every board it tries.
      plan.stall = kWideStallSteps;
      plan.longest = kWideLongestClimb;
      plan.sideways = true;
    }
  }
  if (options.mean_area > 0) plan.mean_area = options.mean_area;
  return plan;
}

// How much a band of a given area is wanted. A peaked curve around the plan's mean; single cells
// are rare because a lone 1 is a free move that teaches nothing.
std::vector<int> area_weights(const Plan& plan, const GenerateOptions& options) {
  const int max_value = options.max_value;
  const double mean = plan.mean_area;
  double spread = mean * 0.6 + 0.5;
  std::vector<int> weights(std::size_t(max_value) + 1, 0);
  for (int a = 1; a <= max_value; ++a) {
    double z = (a - mean) / spread;
    double w = 1000.0 * std::exp(-0.5 * z * z);
    if (a == 1) w *= 0.15;
    weights[std::size_t(a)] = std::max(1, int(w));
  }
  return weights;
}

// Cuts the board into bands, filling cells in reading order: each band starts at the first free
// cell, so every band is a rectangle of free cells to the right of and below it.
std::vector<Rect> random_partition(GridSize size, const std::vector<int>& weights, const GenerateOptions& options,
                                   Random& rng) {
  const int width = grid_width(size), height = grid_height(size);
  std::vector<char> used(std::size_t(width * height), 0);
  auto free_cell = [&](int c, int r) { return !used[std::size_t(r * width + c)]; };
  std::vector<Rect> parts;
  std::vector<Rect> shapes;
  std::vector<int> shape_weights;
  for (int start = 0; start < width * height; ++start) {
    if (used[std::size_t(start)]) continue;
    const int col = start % width, row = start / width;
    shapes.clear();
    shape_weights.clear();
    for (int w = 1; col + w <= width && free_cell(col + w - 1, row); ++w) {
      for (int h = 1; row + h <= height; ++h) {
        bool free_row = true;
        for (int c = col; c < col + w; ++c) free_row = free_row && free_cell(c, row + h - 1);
        if (!free_row) break;
        Rect rect{col, row, w, h};
        if (rect.area() > options.max_value) break;
        if (options.within_stretch && rect.diagonal() > max_band_distance(size)) break;
        shapes.push_back(rect);
        shape_weights.push_back(weights[std::size_t(rect.area())]);
      }
    }
    Rect rect = shapes[rng.pick(shape_weights)];
    for (int r = rect.row; r < rect.row + rect.h; ++r) {
      for (int c = rect.col; c < rect.col + rect.w; ++c) used[std::size_t(r * width + c)] = 1;
    }
    parts.push_back(rect);
  }
  return parts;
}

// Into `level`, reusing its storage: every trial the search grades is a level.
void level_from(GridSize size, const std::vector<Rect>& parts, const std::vector<int>& spots, Level& level) {
  level.size = size;
  level.difficulty = 0;
  level.posts.clear();
  level.clues.clear();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Rect& part = parts[i];
    level.clues.push_back(Clue{part.col + spots[i] % part.w, part.row + spots[i] / part.w, part.area()});
  }
  level.sort_clues();
}

// Two bands that together make a rectangle, as the rectangle; empty when they do not.
std::optional<Rect> merged(const Rect& a, const Rect& b) {
  if (a.row == b.row && a.h == b.h && (a.col + a.w == b.col || b.col + b.w == a.col)) {
    return Rect{std::min(a.col, b.col), a.row, a.w + b.w, a.h};
  }
  if (a.col == b.col && a.w == b.w && (a.row + a.h == b.row || b.row + b.h == a.row)) {
    return Rect{a.col, std::min(a.row, b.row), a.w, a.h + b.h};
  }
  return std::nullopt;
}

bool allowed(const Rect& rect, GridSize size, const GenerateOptions& options) {
  return rect.area() <= options.max_value && (!options.within_stretch || rect.diagonal() <= max_band_distance(size));
}

// The bands of a board that a change made or moved a number in: at most two.
struct Changed {
  int parts[2] = {};
  int count = 0;
};

// One small change to a board: move a number inside its band, split a band in two, or merge
// two neighbours. Returns false when the change picked does not apply.
bool mutate(GridSize size, const GenerateOptions& options, std::vector<Rect>& parts, std::vector<int>& spots,
            Random& rng, Changed& changed) {
  const int i = rng.below(int(parts.size()));
  const int kind = rng.below(10);
  if (kind < 6) {
    if (parts[std::size_t(i)].area() == 1) return false;
    spots[std::size_t(i)] = rng.below(parts[std::size_t(i)].area());
    changed = {{i}, 1};
    return true;
  }
  if (kind < 8) {
    Rect r = parts[std::size_t(i)];
    bool across = rng.below(2) == 0;  // a vertical cut, columns to either side
    int extent = across ? r.w : r.h;
    if (extent < 2) return false;
    int cut = 1 + rng.below(extent - 1);
    Rect a = r, b = r;
    if (across) a.w = cut, b.col += cut, b.w -= cut;
    else a.h = cut, b.row += cut, b.h -= cut;
    // A lone 1 is a free move; the climb would otherwise sprinkle them to break ties.
    if (a.area() == 1 || b.area() == 1) return false;
    parts[std::size_t(i)] = a;
    spots[std::size_t(i)] = rng.below(a.area());
    parts.push_back(b);
    spots.push_back(rng.below(b.area()));
    changed = {{i, int(parts.size()) - 1}, 2};
    return true;
  }
  const int j = rng.below(int(parts.size()));
  if (i == j) return false;
  auto m = merged(parts[std::size_t(i)], parts[std::size_t(j)]);
  if (!m || !allowed(*m, size, options)) return false;
  parts[std::size_t(i)] = *m;
  spots[std::size_t(i)] = rng.below(m->area());
  parts.erase(parts.begin() + j);
  spots.erase(spots.begin() + j);
  changed = {{j < i ? i - 1 : i}, 1};
  return true;
}

// A numbering of a board with a second answer close at hand: two touching bands that cut the
// other way (see recut). Only pairs with a changed band are looked at when `changed` is given:
// the board it was made from was unique, so two bands it had as they were cannot recut.
bool recuts(const std::vector<Rect>& parts, const std::vector<int>& spots, const Changed* changed) {
  auto number = [&](std::size_t i) {
    const Rect& r = parts[i];
    return Clue{r.col + spots[i] % r.w, r.row + spots[i] / r.w, r.area()};
  };
  if (!changed) {
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        if (lined_up(parts[i], parts[j]) && recut(parts[i], number(i), parts[j], number(j))) return true;
    return false;
  }
  for (int c = 0; c < changed->count; ++c) {
    const auto i = std::size_t(changed->parts[c]);
    for (std::size_t j = 0; j < parts.size(); ++j) {
      // A pair of two changed bands is looked at once.
      if (j == i || (c == 1 && j == std::size_t(changed->parts[0]))) continue;
      if (lined_up(parts[i], parts[j]) && recut(parts[i], number(i), parts[j], number(j))) return true;
    }
  }
  return false;
}

bool clue_count_ok(std::size_t n, const GenerateOptions& options) {
  return (options.min_clues <= 0 || int(n) >= options.min_clues) && (options.max_clues <= 0 || int(n) <= options.max_clues);
}

}  // namespace

int generator_threads() {
  if (!util::kHaveThreads) return 1;
  return int(std::clamp(util::usable_cores(), 1u, kMostUsefulThreads));
}

std::optional<Level> generate(GridSize size, int difficulty, std::uint64_t seed) {
  return generate(size, difficulty, seed, GenerateOptions{});
}

namespace {

// One level to grade: a numbering of a fresh board, or a change to the board being climbed.
struct Trial {
  enum class Kind { Placement, Change } kind = Kind::Placement;
  int attempt = 0;
  int step = 0;  // the placement's number, or the climb step the change was made at
  std::vector<Rect> parts;
  std::vector<int> spots;
  Changed changed;  // a change: the bands it changed
  std::uint64_t draws = 0;  // the stream's count right after this trial's own draws
  // A change: see the climb below. It is taken when it comes closer than `beat`, the current
  // level's distance from the grade asked for (or as close, on a sideways plan).
  bool count_fix = false;
  GradeStop stop;
  int beat = 0;
  // What grading found, and whether the search takes the level.
  Level level;
  Grade grade;
  bool taken = false;
};

struct Workspace {
  CandidateTable table;  // one for every level a thread grades, rebuilt in place
};

// The levels a climb has tried since it last took a change. Until it takes one, a level tried
// again would be graded the same against the same mark and turned down again, so it is not
// graded at all. Random changes come back often: a number moved to the cell it stands on, or
// the same move drawn twice among the hundred or so a board offers.
class Tried {
 public:
  void clear() { used_ = 0; }
  // True when `clues` was tried already; otherwise it is remembered.
  bool seen(const std::vector<Clue>& clues) {
    const std::uint64_t key = hash(clues);
    for (std::size_t i = 0; i < used_; ++i)
      if (keys_[i] == key && levels_[i] == clues) return true;
    if (used_ == keys_.size()) keys_.emplace_back(), levels_.emplace_back();
    keys_[used_] = key;
    levels_[used_] = clues;  // into storage kept from earlier climbs
    ++used_;
    return false;
  }

 private:
  static std::uint64_t hash(const std::vector<Clue>& clues) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const Clue& c : clues)
      h = (h ^ std::uint64_t(c.row * kMaxBoardSide + c.col) * 64 ^ std::uint64_t(c.value)) * 1099511628211ULL;
    return h;
  }
  std::vector<std::uint64_t> keys_;
  std::vector<std::vector<Clue>> levels_;
  std::size_t used_ = 0;
};

// Random boards are mostly easy: a random number placement rarely leaves room for doubt. So
// each unique board is then walked uphill (or downhill) one small change at a time, keeping a
// change when the level stays unique and its grade moves towards the one asked for.
//
// The search is one line of trials drawn from one stream of random numbers: up to
// kPlacementsPerBoard numberings of a board until one is unique, then a climb of changes to it
// (see Plan), then the next board. A trial turned down leaves everything but the stream as it
// was, so with several threads the trials after it are drawn and graded ahead (run_ahead) and the
// level made is the same for any number of threads. It lives apart from any one call's stack, so
// that a search can also be left between two trials and taken up again (SteppedSearch).
struct Hunt {
  Hunt(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options)
      : size(size), difficulty(difficulty), options(options), plan(plan_for(size, difficulty, options)),
        weights(area_weights(plan, options)), rng(seed), kept(seed) {}

  static bool can_start(int difficulty, const GenerateOptions& options) {
    return difficulty >= 1 && difficulty <= kMaxGrade && options.max_value >= 1;
  }

  const GridSize size;
  const int difficulty;
  const GenerateOptions options;
  const Plan plan;
  const std::vector<int> weights;

  // Where the next trial is drawn from: the stream, and the board being numbered or climbed.
  Random rng, kept;
  int attempt = -1;
  enum class Phase { NewBoard, Placement, Climb } phase = Phase::NewBoard;
  int step = 0;
  int last_kept = -1;  // the climb step of the last change taken; -1 for the numbering
  std::vector<Rect> board;  // the board being numbered
  // The board being climbed, as the search has taken it.
  std::vector<Rect> parts;
  std::vector<int> spots;
  Level level;
  Tried tried;
  Grade current;
  int current_distance = 0;
  std::optional<Level> result;

  // What a level above the grade asked for has yet to lose, besides its grade (see Plan).
  int above(const Grade& g) const {
    if (!plan.by_cuts) return g.effort();
    int total = 0;
    for (int s = difficulty + 1; s <= kMaxGrade; ++s) total += g.cuts[std::size_t(s)] * s * s;
    return total;
  }
  // How far a grade is from what was asked: the grade first, then (once the grade is right)
  // any effort still missing.
  int distance(const Grade& g) const {
    if (g.value != difficulty)
      return std::abs(g.value - difficulty) * kGradeApart + (g.value > difficulty ? above(g) : -g.effort());
    int over = options.max_effort > 0 ? std::max(0, g.effort() - options.max_effort) : 0;
    return std::max(0, options.min_effort - g.effort()) + over;
  }
  bool wanted(const Grade& g) const { return g.value == difficulty && distance(g) == 0; }

  bool produce(Trial& trial) {
    for (;;) {
      switch (phase) {
        case Phase::NewBoard:
          if (++attempt >= options.max_attempts) return false;
          board = random_partition(size, weights, options, rng);
          tried.clear();
          phase = Phase::Placement;
          step = 0;
          break;
        case Phase::Placement:
          // Each board gets a few numberings; the first unique one is climbed.
          if (step == kPlacementsPerBoard) {
            phase = Phase::NewBoard;
            break;
          }
          trial.kind = Trial::Kind::Placement;
          trial.attempt = attempt;
          trial.step = step++;
          trial.parts = board;
          trial.spots.resize(board.size());
          for (std::size_t i = 0; i < board.size(); ++i) trial.spots[i] = rng.below(board[i].area());
          trial.draws = rng.draws();
          return true;
        case Phase::Climb: {
          if (step == plan.longest || step - last_kept > plan.stall) {
            phase = Phase::NewBoard;
            break;
          }
          trial.parts = parts;
          trial.spots = spots;
          trial.step = step++;
          if (!mutate(size, options, trial.parts, trial.spots, rng, trial.changed)) break;
          level_from(size, trial.parts, trial.spots, trial.level);
          // Drawn like any other change, but bound to be turned down.
          if (trial.level.clues == level.clues || tried.seen(trial.level.clues)) break;
          trial.kind = Trial::Kind::Change;
          trial.attempt = attempt;
          // Outside the wanted clue count, any unique change that moves the count the right way helps.
          trial.count_fix = !clue_count_ok(parts.size(), options) &&
                            (options.min_clues > 0 && int(parts.size()) < options.min_clues
                                 ? trial.parts.size() > parts.size()
                                 : trial.parts.size() < parts.size());
          // Above the grade asked for, the distance only grows with every further step, so the
          // grading stops once it is past the current one: the change is out, whether or not the
          // level is unique. A change that fixes the clue count needs the whole grade.
          trial.stop = GradeStop{difficulty, INT_MAX};
          if (!trial.count_fix) {
            // On a sideways plan a change as far away as the level is still taken.
            trial.stop.effort = current_distance - kGradeApart + (plan.sideways ? 1 : 0);
            trial.stop.per_grade = kGradeApart;
            trial.stop.by_cuts = plan.by_cuts;
          }
          trial.beat = current_distance;
          trial.draws = rng.draws();
          return true;
        }
      }
    }
  }

  void judge(Trial& trial, Workspace& work) const {
    const bool placement = trial.kind == Trial::Kind::Placement;
    // A level with two answers is turned down whatever its grade (a placement needs a unique
    // one, a change a unique level closer): a second answer in plain sight spares the grading.
    if (recuts(trial.parts, trial.spots, placement ? nullptr : &trial.changed)) {
      trial.grade = Grade{};
      trial.taken = false;
      return;
    }
    if (placement) level_from(size, trial.parts, trial.spots, trial.level);
    build_candidates(trial.level, work.table);
    if (trial.kind == Trial::Kind::Placement) {
      trial.grade = grade(work.table);
      trial.taken = trial.grade.value > 0;
      return;
    }
    trial.grade = grade(work.table, trial.stop);
    // No closer, or not unique.
    if (trial.grade.partial || trial.grade.value == 0) trial.taken = false;
    else trial.taken = distance(trial.grade) < trial.beat + (plan.sideways ? 1 : 0) || trial.count_fix;
  }

  Verdict commit(Trial& trial) {
    if (!trial.taken) return Verdict::Drop;
    // The stream as it stood right after this trial: `kept` waits at the last taken trial.
    kept.skip(trial.draws - kept.draws());
    rng = kept;
    attempt = trial.attempt;
    phase = Phase::Climb;
    last_kept = trial.kind == Trial::Kind::Placement ? -1 : trial.step;
    step = last_kept + 1;
    // Swapped rather than moved, so the trial's storage goes on being reused.
    parts.swap(trial.parts);
    spots.swap(trial.spots);
    std::swap(level, trial.level);
    current = std::move(trial.grade);
    current_distance = distance(current);
    tried.clear();
    if (wanted(current) && clue_count_ok(parts.size(), options)) {
      level.difficulty = difficulty;
      result = std::move(level);
      return Verdict::Stop;
    }
    return Verdict::Keep;
  }

  std::uint64_t warm_up() const { return difficulty >= kLongChainGrade ? 0 : kTrialsBeforeHelpers; }
};

}  // namespace

std::optional<Level> generate(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options) {
  if (!Hunt::can_start(difficulty, options)) return std::nullopt;
  Hunt hunt(size, difficulty, seed, options);
  run_ahead<Trial, Workspace>(
      options.threads, hunt.warm_up(), [&](Trial& trial) { return hunt.produce(trial); },
      [&](Trial& trial, Workspace& work) { hunt.judge(trial, work); }, [&](Trial& trial) { return hunt.commit(trial); });
  return std::move(hunt.result);
}

// One trial at a time, as run_ahead does on one thread: draw, judge, commit.
struct SteppedSearch::State {
  State(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options)
      : hunt(size, difficulty, seed, options) {}
  Hunt hunt;
  Trial trial;
  Workspace work;
};

SteppedSearch::SteppedSearch(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options) {
  if (Hunt::can_start(difficulty, options)) state_ = std::make_unique<State>(size, difficulty, seed, options);
}

SteppedSearch::~SteppedSearch() = default;
SteppedSearch::SteppedSearch(SteppedSearch&&) noexcept = default;
SteppedSearch& SteppedSearch::operator=(SteppedSearch&&) noexcept = default;

bool SteppedSearch::advance(std::uint64_t trials) {
  for (std::uint64_t i = 0; i < trials && state_; ++i) {
    Hunt& hunt = state_->hunt;
    Trial& trial = state_->trial;
    if (!hunt.produce(trial)) {
      state_.reset();
      break;
    }
    hunt.judge(trial, state_->work);
    ++trials_;
    if (hunt.commit(trial) == Verdict::Stop) {
      result_ = std::move(hunt.result);
      state_.reset();
    }
  }
  return done();
}

}  // namespace puzzle
