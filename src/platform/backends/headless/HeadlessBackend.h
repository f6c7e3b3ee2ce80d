// The null front end: a fixed screen size (and safe area), no window, nothing drawn, a fixed frame time and no
// devices. Sound and pulses are recorded by the engine's audio and haptics models.
#pragma once

#include "platform/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Vec2 screen = {540, 960}, ScreenInsets insets = {}) : screen_(screen), insets_(insets) {}
  Vec2 screen_size() const override { return screen_; }
  // A phone's notch and home bar, as a test sets them.
  ScreenInsets safe_insets() const override { return insets_; }
  void poll(Engine&) override {}
  void present(Engine&) override { ++frames_presented_; }
  float next_frame_dt(Engine&) override { return kFixedFrameTime; }
  bool save_screenshot(const std::string& png_path, std::string* error) override;
  AudioDevice* audio_device() override { return nullptr; }
  HapticDevice* haptic_device() override { return nullptr; }
  long frames_presented() const { return frames_presented_; }

 private:
  Vec2 screen_;
  ScreenInsets insets_;
  long frames_presented_ = 0;
};

}  // namespace engine
