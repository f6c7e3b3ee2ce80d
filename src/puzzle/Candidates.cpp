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
  std::vector<int> cell_list;  // the cells' indices, in rows from the top, each left to right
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
        Shape shape{Rect{left, top, w, h}, {}, {}};
        shape.cells = rect_cells(shape.rect, width);
        for (int r = top; r < top + h; ++r)
          for (int c = left; c < left + w; ++c) shape.cell_list.push_back(r * width + c);
        out.push_back(std::move(shape));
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

CandidateTable build_candidates(const Level& level) {
  CandidateTable table;
  table.width = level.width();
  table.height = level.height();
  table.cover_all = level.clue_sum() == level.cell_count();
  const std::size_t clues = level.clues.size(), cells = std::size_t(std::max(0, level.cell_count()));

  CellSet numbered;
  for (const auto& clue : level.clues) numbered.set(std::size_t(table.cell_index(clue.col, clue.row)));
  // With no posts recorded every corner has one, and every rectangle can be drawn.
  const bool every_post = level.posts.empty();

  // First the candidates themselves, remembering which cells each covers; then the two index
  // lists, counted before they are filled so that each is one block.
  std::vector<const std::vector<int>*> covers;
  std::vector<std::vector<Shape>> made;  // shapes outside the book, kept alive for `covers`
  std::vector<int> per_clue(clues, 0), per_cell(cells, 0);
  for (std::size_t k = 0; k < clues; ++k) {
    const Clue& clue = level.clues[k];
    CellSet own;
    own.set(std::size_t(table.cell_index(clue.col, clue.row)));
    const std::vector<Shape>* shapes = known_shapes(level, clue);
    if (!shapes) shapes = &made.emplace_back(shapes_over(table.width, table.height, clue.col, clue.row, clue.value));
    for (const Shape& shape : *shapes) {
      if (!every_post && !level.can_draw(shape.rect)) continue;
      if ((shape.cells & numbered) != own) continue;
      table.all.push_back(Candidate{shape.rect, shape.cells, int(k)});
      covers.push_back(&shape.cell_list);
      ++per_clue[k];
      for (int cell : shape.cell_list)
        if (std::size_t(cell) < cells) ++per_cell[std::size_t(cell)];
    }
  }
  auto lay_out = [](IndexLists& lists, const std::vector<int>& counts, std::vector<int>& next) {
    lists.starts_.assign(counts.size() + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i) lists.starts_[i + 1] = lists.starts_[i] + counts[i];
    lists.items_.resize(std::size_t(lists.starts_.back()));
    next.assign(lists.starts_.begin(), lists.starts_.end() - 1);
  };
  std::vector<int> next_clue, next_cell;
  lay_out(table.by_clue, per_clue, next_clue);
  lay_out(table.by_cell, per_cell, next_cell);
  for (std::size_t index = 0; index < table.all.size(); ++index) {
    table.by_clue.items_[std::size_t(next_clue[std::size_t(table.all[index].clue)]++)] = int(index);
    for (int cell : *covers[index])
      if (std::size_t(cell) < cells) table.by_cell.items_[std::size_t(next_cell[std::size_t(cell)]++)] = int(index);
  }
  return table;
}

}  // namespace puzzle
