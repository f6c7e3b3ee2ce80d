// Enumerates the bands a numbered cell could take; everything that searches a level starts here.
#include "puzzle/Candidates.h"

namespace puzzle {

CellSet rect_cells(const Rect& rect, int board_width) {
  CellSet cells;
  for (int r = rect.row; r < rect.row + rect.h; ++r) {
    for (int c = rect.col; c < rect.col + rect.w; ++c) cells.set(std::size_t(r * board_width + c));
  }
  return cells;
}

CandidateTable build_candidates(const Level& level) {
  CandidateTable table;
  table.width = level.width();
  table.height = level.height();
  table.cover_all = level.clue_sum() == level.cell_count();
  table.by_clue.resize(level.clues.size());
  table.by_cell.resize(std::size_t(level.cell_count()));

  CellSet numbered;
  for (const auto& clue : level.clues) numbered.set(std::size_t(table.cell_index(clue.col, clue.row)));

  for (std::size_t k = 0; k < level.clues.size(); ++k) {
    const Clue& clue = level.clues[k];
    CellSet own;
    own.set(std::size_t(table.cell_index(clue.col, clue.row)));
    for (int w = 1; w <= clue.value && w <= table.width; ++w) {
      if (clue.value % w != 0) continue;
      int h = clue.value / w;
      if (h > table.height) continue;
      // Every placement of a w x h rectangle that still covers the clue's own cell.
      for (int row = clue.row - h + 1; row <= clue.row; ++row) {
        for (int col = clue.col - w + 1; col <= clue.col; ++col) {
          if (col < 0 || row < 0 || col + w > table.width || row + h > table.height) continue;
          Rect rect{col, row, w, h};
          if (!level.can_draw(rect)) continue;
          CellSet cells = rect_cells(rect, table.width);
          if ((cells & numbered) != own) continue;
          int index = int(table.all.size());
          table.all.push_back(Candidate{rect, cells, int(k)});
          table.by_clue[k].push_back(index);
          for (int r = row; r < row + h; ++r) {
            for (int c = col; c < col + w; ++c) table.by_cell[std::size_t(table.cell_index(c, r))].push_back(index);
          }
        }
      }
    }
  }
  return table;
}

}  // namespace puzzle
