// Enumerates the bands a numbered cell could take; everything that searches a level starts here.
#include "puzzle/Candidates.h"

#include <algorithm>

namespace puzzle {

namespace {

void add_rect(CellWord* set, const Rect& rect, int board_width) {
  for (int r = rect.row; r < rect.row + rect.h; ++r) {
    for (int c = rect.col; c < rect.col + rect.w; ++c) {
      const auto i = unsigned(r * board_width + c);
      set[i / 64] |= CellWord(1) << (i % 64);
    }
  }
}

// The rectangles of one area over one cell, in the order the table lists them: widths from 1 up,
// then rows from the top, then columns from the left.
template <class F>
void rects_over(int width, int height, int col, int row, int value, F&& f) {
  for (int w = 1; w <= value && w <= width; ++w) {
    if (value % w != 0) continue;
    int h = value / w;
    if (h > height) continue;
    for (int top = row - h + 1; top <= row; ++top) {
      for (int left = col - w + 1; left <= col; ++left) {
        if (left < 0 || top < 0 || left + w > width || top + h > height) continue;
        f(Rect{left, top, w, h});
      }
    }
  }
}

// The game's boards have at most 128 cells. Their rectangles depend only on the board, so they
// are worked out once per board size and number, and each level only filters them; any other
// board's are worked out as they come.
constexpr int kBookWords = 2;
struct Shape {
  Rect rect;
  CellWord cells[kBookWords] = {};
};

// shapes[cell][value] for every board size of the game and every number a level may show.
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
        for (int v = 1; v <= kMaxReadableNumber; ++v) {
          auto& out = cells[std::size_t(cell)][std::size_t(v)];
          rects_over(width, height, cell % width, cell / width, v, [&](const Rect& rect) {
            Shape shape{rect};
            add_rect(shape.cells, rect, width);
            out.push_back(shape);
          });
        }
      }
    }
  }
};

const std::vector<Shape>* known_shapes(const Level& level, const Clue& clue) {
  static const ShapeBook book;  // made once, on first use, safely from any thread
  if (!is_game_size(level.size) || clue.value < 1 || clue.value > kMaxReadableNumber) return nullptr;
  const auto& cells = book.by_size[static_cast<std::size_t>(level.size)];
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
  table.cells.clear();
  const std::size_t clues = level.clues.size();
  const int width = table.width;
  const auto words = std::size_t(table.cell_words = (table.width * table.height + 63) / 64);

  CellWord numbered[(kMaxCells + 63) / 64] = {};
  for (const auto& clue : level.clues) {
    const auto i = unsigned(table.cell_index(clue.col, clue.row));
    numbered[i / 64] |= CellWord(1) << (i % 64);
  }
  // With no posts recorded every corner has one, and every rectangle can be drawn.
  const bool every_post = level.posts.empty();

  // The candidates clue by clue, so that each clue's are one run of all.
  std::vector<int>& starts = table.by_clue.starts_;
  starts.assign(clues + 1, 0);
  for (std::size_t k = 0; k < clues; ++k) {
    const Clue& clue = level.clues[k];
    const auto own = unsigned(table.cell_index(clue.col, clue.row));
    if (const std::vector<Shape>* shapes = known_shapes(level, clue)) {
      // One or two words: the game's boards.
      CellWord mine[kBookWords] = {};
      mine[own / 64] = CellWord(1) << (own % 64);
      const bool two = words == 2;
      for (const Shape& shape : *shapes) {
        if (!every_post && !level.can_draw(shape.rect)) continue;
        if ((((shape.cells[0] & numbered[0]) ^ mine[0]) | (two ? (shape.cells[1] & numbered[1]) ^ mine[1] : 0)) != 0)
          continue;
        table.all.push_back(Candidate{shape.rect, int(k)});
        table.cells.push_back(shape.cells[0]);
        if (two) table.cells.push_back(shape.cells[1]);
      }
    } else {
      CellWord cells[(kMaxCells + 63) / 64];
      rects_over(width, table.height, clue.col, clue.row, clue.value, [&](const Rect& rect) {
        if (!every_post && !level.can_draw(rect)) return;
        for (int r = rect.row; r < rect.row + rect.h; ++r) {
          for (int c = rect.col; c < rect.col + rect.w; ++c) {
            const auto i = unsigned(r * width + c);
            if (i != own && ((numbered[i / 64] >> (i % 64)) & 1)) return;
          }
        }
        std::fill(cells, cells + words, CellWord(0));
        add_rect(cells, rect, width);
        table.all.push_back(Candidate{rect, int(k)});
        table.cells.insert(table.cells.end(), cells, cells + words);
      });
    }
    starts[k + 1] = int(table.all.size());
  }
  // Each clue's candidates are one run of all, so the lists are runs of 0, 1, 2, ...: that list
  // only ever grows, and a table rebuilt in place keeps it.
  std::vector<int>& items = table.by_clue.items_;
  for (std::size_t i = items.size(); i < table.all.size(); ++i) items.push_back(int(i));

  table.words = int((table.all.size() + 63) / 64);
}

CandidateTable build_candidates(const Level& level) {
  CandidateTable table;
  build_candidates(level, table);
  return table;
}

}  // namespace puzzle
