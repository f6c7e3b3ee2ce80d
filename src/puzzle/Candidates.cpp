// Enumerates the bands a numbered cell could take; everything that searches a level starts here.
#include "puzzle/Candidates.h"

#include <algorithm>

namespace puzzle {

CellSet rect_cells(const Rect& rect, int board_width) {
  CellSet cells;
  for (int r = rect.row; r < rect.row + rect.h; ++r) {
    for (int c = rect.col; c < rect.col + rect.w; ++c) cells.set(std::size_t(r * board_width + c));
  }
  return cells;
}

namespace {

// The rectangles of one area over one cell, in the order the table lists them: widths from 1 up,
// then rows from the top, then columns from the left. They depend only on the board, so they are
// worked out once per board size and number, and each level only filters them.
struct Shape {
  Rect rect;
  CellSet cells;
};

std::vector<Shape> shapes_over(int width, int height, int col, int row, int value) {
  std::vector<Shape> out;
  for (int w = 1; w <= value && w <= width; ++w) {
    if (value % w != 0) continue;
    int h = value / w;
    if (h > height) continue;
    for (int top = row - h + 1; top <= row; ++top) {
      for (int left = col - w + 1; left <= col; ++left) {
        if (left < 0 || top < 0 || left + w > width || top + h > height) continue;
        Rect rect{left, top, w, h};
        out.push_back(Shape{rect, rect_cells(rect, width)});
      }
    }
  }
  return out;
}

// shapes[cell][value] for every board size and every number a level may show.
struct ShapeBook {
  std::vector<std::vector<std::vector<std::vector<Shape>>>> by_size;
  ShapeBook() {
    for (GridSize size : kAllGridSizes) {
      const int width = grid_width(size), height = grid_height(size);
      auto index = static_cast<std::size_t>(size);
      if (by_size.size() <= index) by_size.resize(index + 1);
      auto& cells = by_size[index];
      cells.resize(std::size_t(width * height));
      for (int cell = 0; cell < width * height; ++cell) {
        cells[std::size_t(cell)].resize(kMaxReadableNumber + 1);
        for (int v = 1; v <= kMaxReadableNumber; ++v)
          cells[std::size_t(cell)][std::size_t(v)] = shapes_over(width, height, cell % width, cell / width, v);
      }
    }
  }
};

const std::vector<Shape>* known_shapes(const Level& level, const Clue& clue) {
  static const ShapeBook book;  // made once, on first use, safely from any thread
  auto size = static_cast<std::size_t>(level.size);
  if (size >= book.by_size.size() || clue.value < 1 || clue.value > kMaxReadableNumber) return nullptr;
  const auto& cells = book.by_size[size];
  std::size_t cell = std::size_t(clue.row * level.width() + clue.col);
  if (clue.col < 0 || clue.row < 0 || clue.col >= level.width() || cell >= cells.size()) return nullptr;
  return &cells[cell][std::size_t(clue.value)];
}

}  // namespace

void build_candidates(const Level& level, CandidateTable& table) {
  table.width = level.width();
  table.height = level.height();
  table.cover_all = level.clue_sum() == level.cell_count();
  table.overfull = level.clue_sum() > level.cell_count();
  table.all.clear();
  const std::size_t clues = level.clues.size();

  CellSet numbered;
  for (const auto& clue : level.clues) numbered.set(std::size_t(table.cell_index(clue.col, clue.row)));
  // With no posts recorded every corner has one, and every rectangle can be drawn.
  const bool every_post = level.posts.empty();

  // The candidates clue by clue, so that each clue's are one run of all.
  std::vector<int>& starts = table.by_clue.starts_;
  starts.assign(clues + 1, 0);
  std::vector<Shape> made;  // shapes outside the book (numbers too large to print)
  for (std::size_t k = 0; k < clues; ++k) {
    const Clue& clue = level.clues[k];
    CellSet own;
    own.set(std::size_t(table.cell_index(clue.col, clue.row)));
    const std::vector<Shape>* shapes = known_shapes(level, clue);
    if (!shapes) {
      made = shapes_over(table.width, table.height, clue.col, clue.row, clue.value);
      shapes = &made;
    }
    for (const Shape& shape : *shapes) {
      if (!every_post && !level.can_draw(shape.rect)) continue;
      if ((shape.cells & numbered) != own) continue;
      table.all.push_back(Candidate{shape.rect, shape.cells, int(k)});
    }
    starts[k + 1] = int(table.all.size());
  }
  table.by_clue.items_.resize(table.all.size());
  for (std::size_t i = 0; i < table.all.size(); ++i) table.by_clue.items_[i] = int(i);

  table.words = int((table.all.size() + 63) / 64);
}

CandidateTable build_candidates(const Level& level) {
  CandidateTable table;
  build_candidates(level, table);
  return table;
}

}  // namespace puzzle
