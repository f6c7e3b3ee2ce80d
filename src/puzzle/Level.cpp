// Board sizes and the small queries on a level that every other part of the model leans on.
#include "puzzle/Level.h"

#include <algorithm>
#include <cmath>

namespace puzzle {

namespace {
struct SizeInfo {
  GridSize size;
  int width;
  int height;
  std::string_view name;
  double max_distance;
};

// The rectangular boards share the stretch of the square board of their smaller side.
constexpr SizeInfo kSizes[] = {
    {GridSize::x3_3, 3, 3, "x3_3", 4.25},   {GridSize::x5_5, 5, 5, "x5_5", 7.1},
    {GridSize::x5_9, 5, 9, "x5_9", 7.1},    {GridSize::x9_9, 9, 9, "x9_9", 12.72},
    {GridSize::x9_12, 9, 12, "x9_12", 12.72},
};

const SizeInfo& info(GridSize size) {
  auto index = static_cast<std::size_t>(size);
  return index < std::size(kSizes) ? kSizes[index] : kSizes[0];
}
}  // namespace

int grid_width(GridSize size) { return info(size).width; }
int grid_height(GridSize size) { return info(size).height; }
std::string_view grid_size_name(GridSize size) { return info(size).name; }
double max_band_distance(GridSize size) { return info(size).max_distance; }

std::optional<GridSize> grid_size_from_name(std::string_view name) {
  for (const auto& s : kSizes) {
    if (s.name == name) return s.size;
  }
  return std::nullopt;
}

double Rect::diagonal() const { return std::sqrt(double(w) * w + double(h) * h); }

bool Level::has_post(int i, int j) const {
  if (i < 0 || j < 0 || i > width() || j > height()) return false;
  if (posts.empty()) return true;
  return posts[std::size_t(j) * std::size_t(width() + 1) + std::size_t(i)];
}

bool Level::has_all_posts() const {
  return std::find(posts.begin(), posts.end(), false) == posts.end();
}

std::optional<Stroke> Level::stroke_for(const Rect& r) const {
  const Corner tl{r.col, r.row}, tr{r.col + r.w, r.row}, bl{r.col, r.row + r.h}, br{r.col + r.w, r.row + r.h};
  if (has_post(tl.i, tl.j) && has_post(br.i, br.j)) return Stroke{tl, br};
  if (has_post(tr.i, tr.j) && has_post(bl.i, bl.j)) return Stroke{tr, bl};
  return std::nullopt;
}

int Level::clue_sum() const {
  int sum = 0;
  for (const auto& c : clues) sum += c.value;
  return sum;
}

int Level::clue_index_at(int col, int row) const {
  for (std::size_t k = 0; k < clues.size(); ++k) {
    if (clues[k].col == col && clues[k].row == row) return int(k);
  }
  return -1;
}

void Level::sort_clues() {
  // An insertion sort: stable, and free of the buffer std::stable_sort allocates. The generator
  // sorts every level it tries, and a board holds at most a hundred or so numbers.
  auto before = [](const Clue& a, const Clue& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
  for (std::size_t i = 1; i < clues.size(); ++i) {
    const Clue clue = clues[i];
    std::size_t j = i;
    for (; j > 0 && before(clue, clues[j - 1]); --j) clues[j] = clues[j - 1];
    clues[j] = clue;
  }
}

}  // namespace puzzle
