// The browser front end: a WebGL2 context on the page's canvas drawn by the same renderer as the
// window, mouse and first-finger touch, keys, the page clock, our mixer fed to Web Audio, and
// navigator.vibrate for haptics. Built only by emscripten.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Math.h"

namespace engine {

class Engine;
namespace sdl_gl {
class Renderer;
}

namespace web {

class WebAudio;
class WebHaptics;
class WebShare;

class WebBackend : public Backend {
 public:
  // `canvas` is a CSS selector ("#canvas"). nullptr, with the reason in *error, when the page has
  // no WebGL2 or the renderer cannot start.
  static std::unique_ptr<WebBackend> create(const std::string& canvas, std::string* error);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Drawing-buffer pixels: the canvas's CSS size times the device pixel ratio.
  Vec2 screen_size() const override;
  // The page's env(safe-area-inset-*), as index.html measures it, in drawing-buffer pixels.
  ScreenInsets safe_insets() const override;
  void poll(Engine& engine) override;
  void present(Engine& engine) override;

  // Page time since the previous call, at most 0.1 s so a hidden tab coming back does not make a
  // band or a tween jump. Never waits: the browser's animation frames pace the page, and run()
  // asks for none while nothing can change; the time it slept passes on the engine's clock.
  float next_frame_dt(Engine& engine) override;
  // Runs `engine` one step per animation frame, then after_frame(). While nothing can change
  // (engine.next_change_time()) it asks for no frames: input, a resize or a timer set for the
  // next due change asks for the next one. Returns at once; the page keeps running.
  void run(Engine& engine, std::function<void()> after_frame);
  // A PNG in the page's file system (the browser's own screenshot shows the same picture).
  bool save_screenshot(const std::string& png_path, std::string* error) override;
  AudioDevice* audio_device() override;  // nullptr when the page has no Web Audio
  HapticDevice* haptic_device() override;
  // navigator.share where the browser has it, else the clipboard.
  ShareDevice* share_device() override;
  long frames_presented() const { return frames_; }
  // Clicks the control named `name` at the next frame, as a screen reader's button does.
  void click_control(const std::string& name);

  // Engine screen pixels (origin bottom-left) to the canvas's CSS pixels (origin top-left), the
  // units a page's own pointer events use.
  Vec2 to_css(Vec2 screen) const;

 private:
  struct Pointer {
    enum Kind { Press, Move, Release } kind;
    Vec2 css;  // from the canvas's top-left
  };
  WebBackend() = default;
  void fit_canvas() const;
  // Browser events arrive between frames; they wait here for the next poll().
  void queue(Pointer::Kind kind, Vec2 css);
  void key(int code);
  // Asks for an animation frame unless one is asked for already.
  void wake();
  void animation_frame();
  // While asleep, goes on handing sound to the audio thread until nothing sounds.
  void keep_feeding();
  // While asleep, makes what later frames would stop to make, one thing a task of its own.
  void make_ahead();

  std::string canvas_;
  int context_ = 0;
  std::unique_ptr<sdl_gl::Renderer> renderer_;
  std::unique_ptr<WebAudio> audio_;
  std::unique_ptr<WebHaptics> haptics_;
  std::unique_ptr<WebShare> share_;
  std::vector<Pointer> pointer_;
  std::vector<int> keys_;
  std::vector<std::string> clicks_;
  float wheel_ = 0;  // notches since the last frame
  mutable Vec2 drawable_{540, 960};
  mutable Vec2 css_{540, 960};
  bool mouse_down_ = false;
  bool finger_down_ = false;
  int finger_id_ = -1;
  long frames_ = 0;
  double last_ms_ = 0;
  Engine* engine_ = nullptr;  // the one run() runs
  std::function<void()> after_frame_;
  bool frame_asked_ = false;
  long timer_ = 0;              // set for the next due change while asleep; 0: none
  long feed_timer_ = 0;         // set while asleep with sound still playing; 0: none
  long ahead_timer_ = 0;        // set while asleep with something left to make ahead; 0: none
  double asleep_since_ms_ = -1;  // when the last frame found nothing to change; < 0: awake
};

}  // namespace web
}  // namespace engine
