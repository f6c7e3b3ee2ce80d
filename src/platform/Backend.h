// What a front end provides to the engine: the screen, input events, presenting a frame, the frame
// clock, screenshots and the sound, haptic and share devices. The headless backend is a null front end;
// the window backend lives in backends/sdl_gl.
#pragma once

#include <string>

#include "platform/Math.h"

namespace engine {

class Engine;
class AudioDevice;
class HapticDevice;
class ShareDevice;

// The frame time of repeatable runs: headless play, scripts, screenshots and tests.
inline constexpr float kFixedFrameTime = 1.0f / 60;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Vec2 screen_size() const = 0;
  virtual ScreenInsets safe_insets() const { return {}; }
  // Queues this frame's input events onto engine.input().
  virtual void poll(Engine& engine) = 0;
  // Draws the current scene; headless backends draw nothing.
  virtual void present(Engine& engine) = 0;
  // Game time to give the next frame. A front end with a real clock waits here when the frame came
  // sooner than engine.target_frame_rate() allows, and while nothing can change
  // (engine.next_change_time()) until input arrives or the change is due, handing the time it
  // slept to engine.pass_idle_time().
  virtual float next_frame_dt(Engine& engine) = 0;
  // A PNG of the last presented frame; false and the reason in *error when there is none.
  virtual bool save_screenshot(const std::string& png_path, std::string* error) = 0;
  // The devices that make sound and pulses heard and felt; nullptr: none. The engine records every
  // play and pulse either way.
  virtual AudioDevice* audio_device() = 0;
  virtual HapticDevice* haptic_device() = 0;
  // Where a line of text is shared; nullptr (most front ends): the game shows it instead.
  virtual ShareDevice* share_device() { return nullptr; }
};

}  // namespace engine
