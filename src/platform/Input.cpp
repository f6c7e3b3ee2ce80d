// Applies queued input events at the start of a frame.
#include "platform/Input.h"

#include <algorithm>

namespace engine {

bool Input::key_down(int key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void Input::begin_frame() {
  pressed_ = released_ = false;
  keys_.clear();
  clicks_.clear();
  wheel_ = 0;
  bool button_changed = false;
  applied_ = false;
  while (!queue_.empty()) {
    Event& e = queue_.front();
    bool is_button = e.kind == Ev::Press || e.kind == Ev::Release || e.kind == Ev::ReleaseHere;
    // One button change per frame: a release queued right after a press waits a frame, so every
    // press is seen held for at least the frame it happened in.
    if (is_button && button_changed) break;
    // The frame of a press or a release sees the pointer where it happened: a move queued after it
    // waits a frame, or a quick drag would start (or end) where the finger had got to by the frame.
    if (e.kind == Ev::Move && button_changed) break;
    // A key pressed again before its first press was seen waits a frame too: a key is only "down"
    // or not in a frame, so two presses there would count as one and a cursor step would be lost.
    if (e.kind == Ev::Key && key_down(e.key)) break;
    switch (e.kind) {
      case Ev::Move: pointer_ = e.pos; break;
      case Ev::Press:
        pointer_ = e.pos;
        if (!held_) { pressed_ = held_ = true; button_changed = true; }
        break;
      case Ev::Release:
        pointer_ = e.pos;
        [[fallthrough]];
      case Ev::ReleaseHere:
        if (held_) { held_ = false; released_ = true; button_changed = true; }
        break;
      case Ev::Key: keys_.push_back(e.key); break;
      case Ev::Click: clicks_.push_back(e.name); break;
      case Ev::Wheel: wheel_ += e.pos.x; break;
    }
    queue_.pop_front();
    applied_ = true;
  }
}

}  // namespace engine
