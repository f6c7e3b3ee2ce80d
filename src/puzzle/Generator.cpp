// Random partition, one number per part, then the solver and the grader as the filter. Most of
// the tuning lives in the band-area weights: many small bands make easy levels, a mix of large
// bands with several shapes makes the ambiguity that hard levels are built from.
#include "puzzle/Generator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "puzzle/Grader.h"
#include "puzzle/Random.h"

namespace puzzle {

namespace {

constexpr int kPlacementsPerBoard = 6;
constexpr int kClimbSteps = 80;
// How far apart two grades are when the climb compares levels: more than any effort.
constexpr int kGradeApart = 100000;

// How much a band of a given area is wanted. A peaked curve around a size- and difficulty-
// dependent mean; single cells are rare because a lone 1 is a free move that teaches nothing.
std::vector<int> area_weights(GridSize size, int difficulty, const GenerateOptions& options) {
  const int cells = grid_width(size) * grid_height(size);
  const int max_value = options.max_value;
  double mean = options.mean_area > 0 ? options.mean_area
                                      : std::clamp(std::sqrt(double(cells)) * 0.55 + 0.35 * difficulty, 2.0, 9.0);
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

Level level_from(GridSize size, const std::vector<Rect>& parts, const std::vector<int>& spots) {
  Level level;
  level.size = size;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Rect& part = parts[i];
    level.clues.push_back(Clue{part.col + spots[i] % part.w, part.row + spots[i] / part.w, part.area()});
  }
  level.sort_clues();
  return level;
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

// One small change to a board: move a number inside its band, split a band in two, or merge
// two neighbours. Returns false when the change picked does not apply.
bool mutate(GridSize size, const GenerateOptions& options, std::vector<Rect>& parts, std::vector<int>& spots,
            Random& rng) {
  const int i = rng.below(int(parts.size()));
  const int kind = rng.below(10);
  if (kind < 6) {
    if (parts[std::size_t(i)].area() == 1) return false;
    spots[std::size_t(i)] = rng.below(parts[std::size_t(i)].area());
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
  return true;
}

bool clue_count_ok(std::size_t n, const GenerateOptions& options) {
  return (options.min_clues <= 0 || int(n) >= options.min_clues) && (options.max_clues <= 0 || int(n) <= options.max_clues);
}

}  // namespace

std::optional<Level> generate(GridSize size, int difficulty, std::uint64_t seed) {
  return generate(size, difficulty, seed, GenerateOptions{});
}

// Random boards are mostly easy: a random number placement rarely leaves room for doubt. So
// each unique board is then walked uphill (or downhill) one small change at a time, keeping a
// change when the level stays unique and its grade moves towards the one asked for.
std::optional<Level> generate(GridSize size, int difficulty, std::uint64_t seed, const GenerateOptions& options) {
  if (difficulty < 1 || difficulty > kMaxGrade || options.max_value < 1) return std::nullopt;
  Random rng(seed);
  const std::vector<int> weights = area_weights(size, difficulty, options);
  // How far a grade is from what was asked: the grade first, then (once the grade is right)
  // any effort still missing.
  auto distance = [&](const Grade& g) {
    if (g.value != difficulty) return std::abs(g.value - difficulty) * kGradeApart + (g.value > difficulty ? g.effort() : -g.effort());
    int over = options.max_effort > 0 ? std::max(0, g.effort() - options.max_effort) : 0;
    return std::max(0, options.min_effort - g.effort()) + over;
  };
  auto wanted = [&](const Grade& g) { return g.value == difficulty && distance(g) == 0; };
  // One table for every level tried, rebuilt in place.
  CandidateTable table;
  for (int attempt = 0; attempt < options.max_attempts; ++attempt) {
    std::vector<Rect> parts = random_partition(size, weights, options, rng);
    std::vector<int> spots(parts.size());
    // Each level tried gets one candidate table, and the grader solves it only when its sure
    // steps leave doubt.
    bool unique = false;
    Level level;
    Grade current;
    for (int placement = 0; placement < kPlacementsPerBoard && !unique; ++placement) {
      for (std::size_t i = 0; i < parts.size(); ++i) spots[i] = rng.below(parts[i].area());
      level = level_from(size, parts, spots);
      build_candidates(level, table);
      current = grade(table);
      unique = current.value > 0;
    }
    if (!unique) continue;
    for (int step = 0; step <= kClimbSteps; ++step) {
      if (wanted(current) && clue_count_ok(parts.size(), options)) {
        level.difficulty = difficulty;
        return level;
      }
      if (step == kClimbSteps) break;
      std::vector<Rect> next_parts = parts;
      std::vector<int> next_spots = spots;
      if (!mutate(size, options, next_parts, next_spots, rng)) continue;
      Level next = level_from(size, next_parts, next_spots);
      build_candidates(next, table);
      // Outside the wanted clue count, any unique change that moves the count the right way helps.
      bool count_fix = !clue_count_ok(parts.size(), options) &&
                       (options.min_clues > 0 && int(parts.size()) < options.min_clues ? next_parts.size() > parts.size()
                                                                                        : next_parts.size() < parts.size());
      // Above the grade asked for, the distance only grows with every further step, so the
      // grading stops once it is past the current one: the change is out, whether or not the
      // level is unique. A change that fixes the clue count needs the whole grade.
      GradeStop stop{difficulty, INT_MAX};
      if (!count_fix) stop.effort = distance(current) - kGradeApart;
      Grade g = grade(table, stop);
      if (g.partial || g.value == 0) continue;  // no closer, or not unique
      bool closer = distance(g) < distance(current);
      if (closer || count_fix) {
        parts = std::move(next_parts);
        spots = std::move(next_spots);
        level = std::move(next);
        current = g;
      }
    }
  }
  return std::nullopt;
}

}  // namespace puzzle
