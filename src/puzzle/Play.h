// The board in play: a level and the bands lying on it, each as the cells it covers. The game's
// scene follows this value as a view follows its document; the history keeps moves on it, and the
// hints, the autoplayer and the scene dump read it. Values only, no engine.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "puzzle/Level.h"

namespace puzzle {

class Play {
 public:
  Play() = default;
  explicit Play(Level level) : level_(std::move(level)) {}

  const Level& level() const { return level_; }
  // In the order they were laid.
  const std::vector<Rect>& bands() const { return bands_; }

  // Lays `band` and takes off every band that shares a cell with it (a band only touching it
  // along an edge stays); returns those, in the order they lay. A band that covers no cell or
  // leaves the board is never laid: the game takes a band that small away at once.
  std::vector<Rect> place(const Rect& band);
  // What laying `band` would take off, in the order they lie; nothing changes.
  std::vector<Rect> under(const Rect& band) const;
  // Takes `band` off; false when it was not lying there.
  bool remove(const Rect& band);
  // The band over a cell, or none.
  const Rect* band_at(int col, int row) const;

  // Whether the numbered cell level().clues[clue] is satisfied: the band over it covers exactly
  // its number of cells and no other number of the band claims it first. Numbers claim in the
  // level's reading order, so of two equal numbers under one band of their size the first has it.
  bool satisfied(std::size_t clue) const;
  // Every number satisfied (a level without numbers is won as it stands).
  bool won() const;

  friend bool operator==(const Play&, const Play&) = default;

 private:
  bool fits(const Rect& band) const;

  Level level_;
  std::vector<Rect> bands_;
};

}  // namespace puzzle
