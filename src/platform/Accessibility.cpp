/*
 * Holds the latest board and controls for a mirror to copy, and queues lines to read out until
 * taken.
 */
#include "platform/Accessibility.h"

#include <utility>

namespace engine {

void Accessibility::set_board(AccessibleBoard board) {
  if (board == board_) return;
  board_ = std::move(board);
  ++version_;
}

void Accessibility::set_controls(std::vector<AccessibleControl> controls) {
  if (controls == controls_) return;
  controls_ = std::move(controls);
  ++version_;
}

void Accessibility::announce(std::string line) {
  if (line.empty()) return;
  announcements_.push_back(std::move(line));
  ++version_;
}

std::vector<std::string> Accessibility::take_announcements() {
  std::vector<std::string> out;
  // Empties the queue without moving version_, so taking lines does not look like a change.
  out.swap(announcements_);
  return out;
}

}  // namespace engine
