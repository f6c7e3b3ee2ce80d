// Laying and lifting bands, and the verdict of each number on the bands that lie.
#include "puzzle/Play.h"

#include <algorithm>

namespace puzzle {

namespace {
// Ranges are half-open, so bands that only touch do not share a cell: columns 0 to 1 and a band
// starting at column 2 fail on 2 < 0 + 2.
bool share_a_cell(const Rect& a, const Rect& b) {
  return a.col < b.col + b.w && b.col < a.col + a.w && a.row < b.row + b.h && b.row < a.row + a.h;
}
}  // namespace

bool Play::fits(const Rect& band) const {
  return band.w > 0 && band.h > 0 && band.col >= 0 && band.row >= 0 && band.col + band.w <= level_.width() &&
         band.row + band.h <= level_.height();
}

std::vector<Rect> Play::under(const Rect& band) const {
  std::vector<Rect> off;
  if (!fits(band)) return off;
  for (const Rect& lying : bands_)
    if (share_a_cell(lying, band)) off.push_back(lying);
  return off;
}

std::vector<Rect> Play::place(const Rect& band) {
  // Copied out before the erase below, which would otherwise leave nothing to report. A band off
  // the board lifts nothing and is not laid.
  std::vector<Rect> off = under(band);
  if (!fits(band)) return off;
  std::erase_if(bands_, [&](const Rect& lying) { return share_a_cell(lying, band); });
  bands_.push_back(band);
  return off;
}

bool Play::remove(const Rect& band) {
  auto at = std::find(bands_.begin(), bands_.end(), band);
  if (at == bands_.end()) return false;
  bands_.erase(at);
  return true;
}

// The pointer goes into bands_, so it must not be kept across a place() or remove().
const Rect* Play::band_at(int col, int row) const {
  for (const Rect& lying : bands_)
    if (lying.contains(col, row)) return &lying;
  return nullptr;
}

bool Play::satisfied(std::size_t clue) const {
  if (clue >= level_.clues.size()) return false;
  const Clue& mine = level_.clues[clue];
  const Rect* band = band_at(mine.col, mine.row);
  if (!band || band->area() != mine.value) return false;
  // One band can satisfy only one of several equal numbers: with two 4s under a band of 4 cells,
  // the earlier clue gets it and the later one fails.
  for (std::size_t k = 0; k < clue; ++k) {
    const Clue& other = level_.clues[k];
    if (other.value == mine.value && band->contains(other.col, other.row)) return false;
  }
  return true;
}

// Satisfied numbers each have a band of their own, so when they add up to the cell count the bands
// also fill the board.
bool Play::won() const {
  for (std::size_t k = 0; k < level_.clues.size(); ++k)
    if (!satisfied(k)) return false;
  return true;
}

}  // namespace puzzle
