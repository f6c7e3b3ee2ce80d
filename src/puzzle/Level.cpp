// Board sizes and the small queries on a level that every other part of the model leans on.
#include "puzzle/Level.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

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

bool is_other(GridSize size) {
  const int v = static_cast<int>(size) - kOtherGridSize;
  const int w = v / 256, h = v % 256;
  return v >= 0 && w >= 1 && w <= kMaxBoardSide && h >= 1 && h <= kMaxBoardSide;
}

const SizeInfo& info(GridSize size) {
  auto index = static_cast<std::size_t>(size);
  return index < std::size(kSizes) ? kSizes[index] : kSizes[0];
}

// A side as written in a name: digits only, no leading zero, within the largest board.
std::optional<int> side_from(std::string_view digits) {
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
  int n = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  if (n > kMaxBoardSide) return std::nullopt;
  return n;
}
}  // namespace

std::optional<GridSize> grid_size_of(int width, int height) {
  for (const auto& s : kSizes) {
    if (s.width == width && s.height == height) return s.size;
  }
  if (width < 1 || height < 1 || width > kMaxBoardSide || height > kMaxBoardSide) return std::nullopt;
  return static_cast<GridSize>(kOtherGridSize + width * 256 + height);
}

bool is_game_size(GridSize size) { return static_cast<std::size_t>(size) < std::size(kSizes); }

int grid_width(GridSize size) { return is_other(size) ? (static_cast<int>(size) - kOtherGridSize) / 256 : info(size).width; }
int grid_height(GridSize size) { return is_other(size) ? (static_cast<int>(size) - kOtherGridSize) % 256 : info(size).height; }

std::string_view grid_size_name(GridSize size) {
  if (!is_other(size)) return info(size).name;
  // Every other size's name made once, so a name lives as long as the sizes do.
  static const auto names = [] {
    std::array<std::string, kMaxCells> all;
    for (int w = 1; w <= kMaxBoardSide; ++w)
      for (int h = 1; h <= kMaxBoardSide; ++h)
        all[std::size_t((w - 1) * kMaxBoardSide + h - 1)] = std::to_string(w) + "x" + std::to_string(h);
    return all;
  }();
  return names[std::size_t((grid_width(size) - 1) * kMaxBoardSide + grid_height(size) - 1)];
}

double max_band_distance(GridSize size) {
  // Another board stretches as far as a square one of its smaller side would, as the game's do.
  if (is_other(size)) return std::sqrt(2.0) * std::min(grid_width(size), grid_height(size));
  return info(size).max_distance;
}

std::optional<GridSize> grid_size_from_name(std::string_view name) {
  for (const auto& s : kSizes) {
    if (s.name == name) return s.size;
  }
  const std::size_t x = name.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = side_from(name.substr(0, x)), h = side_from(name.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return grid_size_of(*w, *h);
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
