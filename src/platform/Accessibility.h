// What a screen reader is told of the game, as plain values: the board as rows of cells, the
// cell the keyboard cursor is on, the controls on screen with their labels, and lines to read out
// as things happen. The game writes it; a front end that can (the page) mirrors it for assistive
// technology, and the others ignore it. Every change moves the version, so a mirror copies only
// what changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AccessibleCell {
  std::string label;       // what it is: "3, happy", "covered", "empty"
  bool satisfied = false;  // a number the bands make happy
  bool operator==(const AccessibleCell&) const = default;
};

struct AccessibleBoard {
  std::string label;  // the grid's own name
  int cols = 0, rows = 0;
  std::vector<AccessibleCell> cells;  // row by row, cols * rows of them
  int focus_col = -1, focus_row = -1;  // the cursor's cell; -1: no cursor shown
  bool operator==(const AccessibleBoard&) const = default;
};

struct AccessibleControl {
  std::string name;   // the object's name: what a click on it asks the engine for
  std::string label;  // what a screen reader calls it
  bool enabled = true;
  bool operator==(const AccessibleControl&) const = default;
};

class Accessibility {
 public:
  // Each setter moves the version only when the value differs from what is there.
  void set_board(AccessibleBoard board);
  void set_controls(std::vector<AccessibleControl> controls);
  // Queued in order until a mirror takes them.
  void announce(std::string line);

  const AccessibleBoard& board() const { return board_; }
  const std::vector<AccessibleControl>& controls() const { return controls_; }
  const std::vector<std::string>& pending_announcements() const { return announcements_; }
  std::vector<std::string> take_announcements();
  uint64_t version() const { return version_; }

 private:
  AccessibleBoard board_;
  std::vector<AccessibleControl> controls_;
  std::vector<std::string> announcements_;
  uint64_t version_ = 0;
};

}  // namespace engine
