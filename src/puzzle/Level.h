// The puzzle model: a board of W x H unit cells, the numbered cells on it and the posts on the
// cell corners. Values only; the game, the tool and the tests all read levels through this.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace puzzle {

// The board sizes the game has boards for; the values are the game's own enumeration. The
// model, the solver, the grader and the generator also take any other board of up to
// kMaxBoardSide cells a side (the tool makes such levels): its value is kOtherGridSize plus
// width * 256 plus height, never one of the game's.
enum class GridSize : int { x3_3 = 0, x5_5 = 1, x5_9 = 2, x9_9 = 3, x9_12 = 4 };

inline constexpr GridSize kAllGridSizes[] = {GridSize::x3_3, GridSize::x5_5, GridSize::x5_9,
                                             GridSize::x9_9, GridSize::x9_12};

inline constexpr int kMaxBoardSide = 30;
inline constexpr int kMaxCells = kMaxBoardSide * kMaxBoardSide;
inline constexpr int kOtherGridSize = 1 << 16;

// The size of a board of width x height cells: one of the game's when it has those, empty when a
// side is under 1 or over kMaxBoardSide.
std::optional<GridSize> grid_size_of(int width, int height);
bool is_game_size(GridSize size);

int grid_width(GridSize size);   // columns
int grid_height(GridSize size);  // rows
// "x5_9" for the game's sizes, "20x20" for any other.
std::string_view grid_size_name(GridSize size);
// Takes the game's names and "WxH" for any board; "9x12" is the game's x9_12.
std::optional<GridSize> grid_size_from_name(std::string_view name);

// The farthest a player can comfortably stretch a band on this board, in cells (world units).
// A band whose diagonal is longer still counts, but it is awkward to draw, so levels avoid it.
double max_band_distance(GridSize size);

// The largest number we print on a cell: bigger ones stop being readable at a glance.
inline constexpr int kMaxReadableNumber = 20;

struct Clue {
  int col = 0;
  int row = 0;
  int value = 0;
  friend bool operator==(const Clue&, const Clue&) = default;
};

// A band over whole cells: (col,row) is its top-left cell, w columns wide and h rows tall.
struct Rect {
  int col = 0;
  int row = 0;
  int w = 0;
  int h = 0;
  int area() const { return w * h; }
  bool contains(int c, int r) const { return c >= col && c < col + w && r >= row && r < row + h; }
  double diagonal() const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A corner of the lattice: i = 0..W from the left, j = 0..H from the top.
struct Corner {
  int i = 0;
  int j = 0;
  friend bool operator==(const Corner&, const Corner&) = default;
};

// How a player draws a band: press on the post at `from`, let go over the opposite corner `to`,
// where the band snaps to that post.
struct Stroke {
  Corner from;
  Corner to;
};

struct Level {
  GridSize size = GridSize::x3_3;
  std::vector<Clue> clues;  // reading order: row by row, left to right
  // One flag per corner, (W+1)*(H+1) in reading order; empty means every corner has a post.
  std::vector<bool> posts;
  int difficulty = 0;  // the grade the pack asked for when it made this level; 0 = not recorded

  int width() const { return grid_width(size); }
  int height() const { return grid_height(size); }
  int cell_count() const { return width() * height(); }
  // Corner (i, j): i = 0..W from the left, j = 0..H from the top.
  bool has_post(int i, int j) const;
  bool has_all_posts() const;
  // A band is drawn from a post to the post at its opposite corner, so it needs the two posts at
  // the ends of one of its diagonals; the other two corners may be bare. The stroke runs from the
  // top-left corner when that diagonal has both posts, else from the top-right one.
  std::optional<Stroke> stroke_for(const Rect& rect) const;
  bool can_draw(const Rect& rect) const { return stroke_for(rect).has_value(); }
  int clue_sum() const;
  // Index into clues of the numbered cell at (col, row), or -1.
  int clue_index_at(int col, int row) const;
  // Puts the clues back into reading order; call after editing them by hand.
  void sort_clues();

  friend bool operator==(const Level&, const Level&) = default;
};

}  // namespace puzzle
