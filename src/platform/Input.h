// Pointer and keyboard state for one frame. Backends and input scripts queue events; the engine
// applies them at the start of each frame, at most one button change per frame so that a press
// and a release never fall into the same frame, the pointer where that change happened, and each
// key at most once a frame.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

class Input {
 public:
  // Screen pixels, origin at the bottom-left corner.
  Vec2 pointer_position() const { return pointer_; }
  bool pointer_pressed() const { return pressed_; }    // went down this frame
  bool pointer_held() const { return held_; }          // is down (including the press frame)
  bool pointer_released() const { return released_; }  // went up this frame
  bool key_down(int key) const;                        // key codes: ASCII upper case, or Key values
  const std::vector<std::string>& clicks() const { return clicks_; }
  bool keys_pressed() const { return !keys_.empty(); }
  // Wheel turned this frame, in notches: positive away from the player (scrolls towards the top).
  float wheel() const { return wheel_; }

  // --- feeding ---
  void queue_move(Vec2 p) { queue_.push_back({Ev::Move, p, 0, {}}); }
  void queue_press(Vec2 p) { queue_.push_back({Ev::Press, p, 0, {}}); }
  void queue_release(Vec2 p) { queue_.push_back({Ev::Release, p, 0, {}}); }
  void queue_release() { queue_.push_back({Ev::ReleaseHere, {}, 0, {}}); }
  void queue_key(int key) { queue_.push_back({Ev::Key, {}, key, {}}); }
  void queue_click(std::string button_name) { queue_.push_back({Ev::Click, {}, 0, std::move(button_name)}); }
  void queue_wheel(float notches) { queue_.push_back({Ev::Wheel, {notches, 0}, 0, {}}); }
  void begin_frame();
  bool idle() const { return queue_.empty(); }
  // This frame applied no event, the button is up and nothing waits: input changes nothing now.
  bool quiet() const { return !applied_ && !held_ && queue_.empty(); }

 private:
  enum class Ev { Move, Press, Release, ReleaseHere, Key, Click, Wheel };
  struct Event {
    Ev kind;
    Vec2 pos;
    int key;
    std::string name;
  };
  std::deque<Event> queue_;
  Vec2 pointer_{};
  bool pressed_ = false, held_ = false, released_ = false;
  bool applied_ = false;  // begin_frame took an event off the queue
  float wheel_ = 0;
  std::vector<int> keys_;
  std::vector<std::string> clicks_;
};

namespace key {
constexpr int Escape = 27;
constexpr int F1 = 0x1001;
constexpr int F2 = 0x1002;
constexpr int Left = 0x1010;
constexpr int Right = 0x1011;
constexpr int Up = 0x1012;
constexpr int Down = 0x1013;
// Held with a letter, these are added to its code: Ctrl+Z is Ctrl | 'Z', a key of its own.
constexpr int Ctrl = 0x10000;
constexpr int Shift = 0x20000;
}  // namespace key

}  // namespace engine
