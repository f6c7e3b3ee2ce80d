// The desktop front end: an SDL2 window with an OpenGL ES 3.0 context, pointer and key events fed
// to the engine, the frame clock, screenshots, sound through our mixer and controller rumble.
// Under SDL_VIDEODRIVER=offscreen it renders real pixels with no display at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Math.h"
#include "platform/Share.h"

namespace engine {

class Engine;
namespace sdl_gl {
class Renderer;
class SdlAudio;
class SdlHaptics;
}  // namespace sdl_gl

// Where the window reads the time and waits: the system's high-resolution counter in the game, a
// clock that a test steps by hand in the tests.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double now() = 0;                 // seconds since any fixed moment
  virtual void wait_until(double time) = 0;  // returns once now() >= time
  // Returns once the window has an event waiting or now() >= time (time may be infinite), and
  // says when that was.
  virtual double wait_for_event(double time) = 0;
};

struct WindowOptions {
  int width = 540, height = 960;
  std::string title = "Taut";
  bool vsync = true;
  std::shared_ptr<FrameClock> clock;  // empty: the system's clock
  std::string font_dir;               // empty: the build's font folder
  // A PNG for the window's icon (the picture the launcher shows); none when empty or unreadable.
  std::vector<unsigned char> icon_png;
  // What a phone's notch and home bar would cover, in window pixels: to see a layout keep clear.
  ScreenInsets safe_area;
};

class WindowBackend : public engine::Backend {
 public:
  // nullptr (and a reason in *error) when there is no display, no GL ES 3.0 or no font.
  static std::unique_ptr<WindowBackend> create(const WindowOptions& options, std::string* error);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Drawable pixels: on a high-DPI screen more than the window's size in points.
  engine::Vec2 screen_size() const override;
  engine::ScreenInsets safe_insets() const override;
  void poll(engine::Engine& engine) override;
  void present(engine::Engine& engine) override;

  // Real time since the previous call, at most 0.1 s so that a stall (a dragged window, a slow
  // disk) never makes a band or a tween jump. Waits so that frames come no faster than the
  // engine's target frame rate, whether or not the swap waited for the display. While nothing can
  // change, sleeps until an event arrives or the next change is due; that time passes on the
  // engine's clock without a frame.
  float next_frame_dt(engine::Engine& engine) override;
  // Ends a sleep in next_frame_dt as an event would; safe from any thread.
  void wake();
  // PNG of the last presented frame. Where the frame went straight to the window it is drawn
  // again from the engine that presented it, so that engine must still be there, unchanged.
  bool save_screenshot(const std::string& png_path, std::string* error) override;
  // The same frame as RGBA bytes, top row first; false before the first present.
  bool read_frame(std::vector<uint8_t>& rgba, int& width, int& height);

  engine::AudioDevice* audio_device() override;  // nullptr when no audio device could be opened
  engine::HapticDevice* haptic_device() override;
  // The desktop's clipboard, for a text the player means to paste (a board code). The desktop has
  // no share sheet: a shared line is answered unavailable and the game shows it itself.
  engine::ShareDevice* share_device() override;
  long draw_calls_last_frame() const;
  // When on, solids that stood still are copied in from a picture kept of them (it spares a
  // rasteriser short of threads its work; on by default only there). Off draws every frame from
  // nothing.
  void keep_still_background(bool on);
  // On (the default), round solids under an orthographic view are drawn as the rectangle round
  // their outline; off, in their box like every other solid. The frames differ only by rounding.
  void outline_rectangles(bool on);
  // On (the default), the flat layer and the interface are drawn in as few draws as give the same
  // picture; off, each thing on its own, in order.
  void batch_flat_layer(bool on);
  // The voices the mixer is sounding now (0 without an audio device), so a test can see a play land.
  std::size_t sounding_voices() const;
  long frames_presented() const { return frames_; }

 private:
  WindowBackend();
  void refresh_drawable_size() const;
  bool event_waiting() const;

  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<sdl_gl::Renderer> renderer_;
  std::unique_ptr<sdl_gl::SdlAudio> audio_;
  std::unique_ptr<sdl_gl::SdlHaptics> haptics_;
  std::unique_ptr<engine::ShareDevice> clipboard_;
  WindowOptions options_;
  // Asked of SDL whenever the engine asks, so a resize counts from the very next frame.
  mutable engine::Vec2 drawable_{540, 960};
  mutable engine::Vec2 window_points_{540, 960};
  bool vsync_on_ = false;  // asked for and granted; the frame cap holds either way
  bool finger_down_ = false;
  long long finger_id_ = -1;
  long frames_ = 0;
  double last_tick_ = 0;
  engine::Engine* presented_ = nullptr;  // whose scene the last frame showed
};

}  // namespace engine
