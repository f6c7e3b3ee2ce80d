// The SDL side of the window front end: window and GL context, events to engine input, the frame
// clock, PNG screenshots, the audio device that feeds our mixer, and controller rumble.
#include "WindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "Mixer.h"
#include "Renderer.h"
#include "Screenshot.h"
#include "WindowIcon.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace engine {
namespace sdl_gl {

// Sound: an SDL device pulling from the mixer on SDL's audio thread.
class SdlAudio : public AudioDevice {
 public:
  static std::unique_ptr<SdlAudio> open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *why = SDL_GetError();
      return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: a pop lands with its frame
    want.callback = &SdlAudio::callback;
    want.userdata = a.get();
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (a->device_ == 0) {
      *why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    a->mixer_ = std::make_unique<Mixer>(have.freq);
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
  }
  ~SdlAudio() override {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void play(const AudioClipRef& clip, float volume, float pitch) override {
    SDL_LockAudioDevice(device_);
    mixer_->play(clip, volume, pitch);
    SDL_UnlockAudioDevice(device_);
  }
  void set_paused(bool paused) override {
    SDL_LockAudioDevice(device_);
    mixer_->set_paused(paused);
    SDL_UnlockAudioDevice(device_);
  }
  void set_volume(float volume) override {
    SDL_LockAudioDevice(device_);
    mixer_->set_volume(volume);
    SDL_UnlockAudioDevice(device_);
  }
  std::size_t voices() const {
    SDL_LockAudioDevice(device_);
    std::size_t n = mixer_->voice_count();
    SDL_UnlockAudioDevice(device_);
    return n;
  }

 private:
  SdlAudio() = default;
  static void callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudio*>(user);
    self->mixer_->mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  }
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

// Haptics on a desktop: the rumble of the first game controller, when there is one. Looking for
// controllers takes milliseconds of device scanning, so it waits for start(), after the first
// frame; controllers already plugged in then arrive as added devices.
class SdlHaptics : public HapticDevice {
 public:
  void start() {
    if (started_) return;
    started_ = true;
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  ~SdlHaptics() override {
    if (controller_) SDL_GameControllerClose(controller_);
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void device_added(int index) {
    if (!available_ || controller_ || !SDL_IsGameController(index)) return;
    controller_ = SDL_GameControllerOpen(index);
  }
  void device_removed(SDL_JoystickID id) {
    if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == id) {
      SDL_GameControllerClose(controller_);
      controller_ = nullptr;
    }
  }
  void pulse(HapticKind kind) override {
    if (!controller_) return;
    // Low and high motor strength and length, matched by feel to a phone's light, medium and
    // soft impacts: a tick, a knock and a longer, gentler thud.
    Uint16 low = 0x2000, high = 0x7000;
    Uint32 ms = 25;
    if (kind == HapticKind::Medium) { low = 0x7000; high = 0xA000; ms = 40; }
    if (kind == HapticKind::Soft) { low = 0x4000; high = 0x2000; ms = 70; }
    SDL_GameControllerRumble(controller_, low, high, ms);
  }

 private:
  bool started_ = false, available_ = false;
  SDL_GameController* controller_ = nullptr;
};

// SDL's high-resolution counter. SDL_Delay is coarse, so the last fraction of a millisecond of a
// wait is spun out.
class SdlClock : public FrameClock {
 public:
  double now() override {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  }
  void wait_until(double time) override {
    double left = time - now();
    if (left <= 0) return;
    auto ms = static_cast<Uint32>(left * 1000.0);
    if (ms > 0) SDL_Delay(ms);
    while (now() < time) {}
  }
  double wait_for_event(double time) override {
    if (!blocking_driver()) {
      // SDL would look for events every millisecond here, and each look costs tens of
      // microseconds (it scans for controllers too). With no window system nothing arrives but a
      // signal's quit, so a look every few dozen milliseconds answers as well.
      for (double left; (left = time - now()) > 0;) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) break;
        SDL_Delay(static_cast<Uint32>(std::ceil(std::min(left, kLookEvery) * 1000)));
      }
      return now();
    }
    const double left = time - now();
    if (left <= 0) return now();
    if (left > 86400) SDL_WaitEvent(nullptr);
    else SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000)));
    return now();
  }

 private:
  static constexpr double kLookEvery = 0.05;
  // The drivers whose event wait sleeps on the window system's connection until something comes.
  static bool blocking_driver() {
    static const bool blocks = [] {
      const char* d = SDL_GetCurrentVideoDriver();
      const std::string name = d ? d : "";
      return name == "x11" || name == "wayland" || name == "windows" || name == "cocoa";
    }();
    return blocks;
  }
};

}  // namespace sdl_gl

struct WindowBackend::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool have_move = false;
  Vec2 move{};
  ~Sdl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

namespace {

class SdlClipboard : public ShareDevice {
 public:
  void share_text(const std::string&, std::function<void(ShareOutcome)> done) override {
    done(ShareOutcome::Unavailable);
  }
  void copy_text(const std::string& text, std::function<void(ShareOutcome)> done) override {
    done(SDL_SetClipboardText(text.c_str()) == 0 ? ShareOutcome::Copied : ShareOutcome::Failed);
  }
};

}  // namespace

WindowBackend::WindowBackend() = default;

WindowBackend::~WindowBackend() {
  // GL objects go while their context is still current.
  renderer_.reset();
  audio_.reset();
  haptics_.reset();
  sdl_.reset();
}

std::unique_ptr<WindowBackend> WindowBackend::create(const WindowOptions& options, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  // The atlases are CPU work: it runs while SDL and the driver load.
  auto assets = sdl_gl::Renderer::prepare_assets(options.font_dir);
  // On X11, EGL is the road to a GL ES context that works everywhere Mesa does.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint("SDL_VIDEO_X11_FORCE_EGL", "1");
  // A finger is handled as a finger; SDL's pretend mouse would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("no display for a window (") + SDL_GetError() +
             "); SDL_VIDEODRIVER=offscreen renders without one";
    return nullptr;
  }
  // With no display SDL settles for a driver that shows nothing: a window nobody can see or close
  // would run until killed. Only a driver asked for by name may be invisible.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    *error = std::string("no display for a window (SDL found only its ") + driver +
             " driver); SDL_VIDEODRIVER=offscreen renders without one";
    return nullptr;
  }
  std::unique_ptr<WindowBackend> b(new WindowBackend());
  b->sdl_ = std::make_unique<Sdl>();
  b->options_ = options;
  if (!b->options_.clock) b->options_.clock = std::make_shared<sdl_gl::SdlClock>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws straight into the window unless it multisamples, so the window carries
  // depth and stencil; multisampling lives in the renderer's own target.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  int w = std::max(1, options.width), h = std::max(1, options.height);
  b->sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!b->sdl_->window) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!options.icon_png.empty() && !sdl_gl::set_window_icon(b->sdl_->window, options.icon_png))
    log_info("[window] the window icon does not read as a PNG; the desktop's own is shown");
  b->sdl_->context = SDL_GL_CreateContext(b->sdl_->window);
  if (!b->sdl_->context) {
    *error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(b->sdl_->window, b->sdl_->context);
  b->vsync_on_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
  if (!b->vsync_on_) SDL_GL_SetSwapInterval(0);
  b->refresh_drawable_size();

  b->renderer_ = sdl_gl::Renderer::create(assets, true, &SDL_GL_GetProcAddress, error);
  if (!b->renderer_) return nullptr;

  std::string why;
  b->audio_ = sdl_gl::SdlAudio::open(&why);
  if (!b->audio_) log_info("[window] no audio device (" + why + "); playing silently");
  b->haptics_ = std::make_unique<sdl_gl::SdlHaptics>();
  b->clipboard_ = std::make_unique<SdlClipboard>();
  b->last_tick_ = b->options_.clock->now();
  return b;
}

void WindowBackend::refresh_drawable_size() const {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &pw, &ph);
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  if (pw > 0 && ph > 0) drawable_ = {static_cast<float>(pw), static_cast<float>(ph)};
  if (ww > 0 && wh > 0) window_points_ = {static_cast<float>(ww), static_cast<float>(wh)};
}

Vec2 WindowBackend::screen_size() const {
  refresh_drawable_size();
  return drawable_;
}

ScreenInsets WindowBackend::safe_insets() const {
  // Asked for in window pixels; the engine counts the drawable's.
  refresh_drawable_size();
  const float sx = window_points_.x > 0 ? drawable_.x / window_points_.x : 1;
  const float sy = window_points_.y > 0 ? drawable_.y / window_points_.y : 1;
  const ScreenInsets& a = options_.safe_area;
  return {a.top * sy, a.right * sx, a.bottom * sy, a.left * sx};
}

void WindowBackend::poll(Engine& engine) {
  if (frames_ > 0) haptics_->start();
  Input& in = engine.input();
  refresh_drawable_size();
  // Mouse positions come in window points from the top; the engine wants drawable pixels from the
  // bottom. Moves between two button changes are folded into the last one.
  auto mouse = [&](int x, int y) {
    float sx = drawable_.x / window_points_.x, sy = drawable_.y / window_points_.y;
    return Vec2{static_cast<float>(x) * sx, drawable_.y - static_cast<float>(y) * sy};
  };
  auto finger = [&](float nx, float ny) { return Vec2{nx * drawable_.x, (1 - ny) * drawable_.y}; };
  auto flush_move = [&] {
    if (sdl_->have_move) in.queue_move(sdl_->move);
    sdl_->have_move = false;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine.request_quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) refresh_drawable_size();
        // A window uncovered or shown again may have lost its picture: it is drawn anew.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          engine.redraw();
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        // What Escape and F1 do is the engine's to say, so a script's keys do the same.
        if (k == SDLK_ESCAPE) {
          in.queue_key(key::Escape);
        } else if (k == SDLK_F1) {
          in.queue_key(key::F1);
        } else if (k == SDLK_F2) {
          in.queue_key(key::F2);
        } else if (k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN) {
          in.queue_key(k == SDLK_LEFT ? key::Left : k == SDLK_RIGHT ? key::Right : k == SDLK_UP ? key::Up : key::Down);
        } else if (k >= 'a' && k <= 'z') {
          int code = std::toupper(static_cast<int>(k));
          if (e.key.keysym.mod & KMOD_CTRL) code |= key::Ctrl;
          if (e.key.keysym.mod & KMOD_SHIFT) code |= key::Shift;
          in.queue_key(code);
        } else if ((k >= '0' && k <= '9') || k == ' ' || k == SDLK_RETURN) {
          in.queue_key(k == SDLK_RETURN ? '\r' : static_cast<int>(k));
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        flush_move();
        in.queue_press(mouse(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        flush_move();
        in.queue_release(mouse(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        sdl_->have_move = true;
        sdl_->move = mouse(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEWHEEL: {
        // Notches away from the player, whichever way the system turns the wheel.
        float notches = static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches != 0) in.queue_wheel(notches);
        break;
      }
      case SDL_FINGERDOWN:
        if (finger_down_) break;  // only the first finger steers
        finger_down_ = true;
        finger_id_ = static_cast<long long>(e.tfinger.fingerId);
        flush_move();
        in.queue_press(finger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (!finger_down_ || static_cast<long long>(e.tfinger.fingerId) != finger_id_) break;
        sdl_->have_move = true;
        sdl_->move = finger(e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERUP:
        if (!finger_down_ || static_cast<long long>(e.tfinger.fingerId) != finger_id_) break;
        finger_down_ = false;
        flush_move();
        in.queue_release(finger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_CONTROLLERDEVICEADDED:
        haptics_->device_added(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        haptics_->device_removed(e.cdevice.which);
        break;
      default:
        break;
    }
  }
  flush_move();
}

void WindowBackend::present(Engine& engine) {
  // Drawn at the size the frame was laid out for, shown at the window's size now.
  renderer_->render(engine, engine.screen_size(), engine.guides_visible());
  refresh_drawable_size();
  renderer_->show(drawable_);
  SDL_GL_SwapWindow(sdl_->window);
  presented_ = &engine;
  ++frames_;
}

// A frame that took less than this may be followed by one making ahead (see next_frame_dt).
constexpr double kAheadWithin = 0.008;

float WindowBackend::next_frame_dt(Engine& engine) {
  FrameClock& clock = *options_.clock;
  double now = clock.now();
  // A frame quick enough leaves room for one of the renderer's makings ahead (a few ms each on a
  // software rasteriser) within a display's frame; otherwise each would be made by the first frame
  // that draws through it, on top of that frame's own work.
  if (renderer_ && now - last_tick_ < kAheadWithin && renderer_->prepare_ahead()) now = clock.now();
  const int fps = engine.target_frame_rate();
  // A driver may grant vsync and still return from the swap at once (an offscreen or composited
  // window), so the cap is kept whatever it said.
  if (fps > 0 && now - last_tick_ < 1.0 / fps) {
    clock.wait_until(last_tick_ + 1.0 / fps);
    now = clock.now();
  }
  const double dt = std::min(now - last_tick_, 0.1);
  // Game seconds from the end of this frame's own time to the next change.
  const double quiet = engine.next_change_time() - engine.time() - dt;
  while (quiet > 0 && renderer_ && !event_waiting() && renderer_->prepare_ahead()) {}
  if (quiet > 0 && !event_waiting()) {
    const double woke = clock.wait_for_event(now + quiet);
    engine.pass_idle_time(woke - now);
    now = woke;
  }
  last_tick_ = now;
  return static_cast<float>(dt);
}

void WindowBackend::wake() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

bool WindowBackend::event_waiting() const {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool WindowBackend::save_screenshot(const std::string& png_path, std::string* error) {
  return sdl_gl::save_frame_png(*renderer_, presented_, png_path, error);
}

bool WindowBackend::read_frame(std::vector<uint8_t>& rgba, int& width, int& height) {
  return renderer_->read_frame(presented_, rgba, width, height);
}

AudioDevice* WindowBackend::audio_device() { return audio_.get(); }
HapticDevice* WindowBackend::haptic_device() { return haptics_.get(); }
ShareDevice* WindowBackend::share_device() { return clipboard_.get(); }
long WindowBackend::draw_calls_last_frame() const { return renderer_ ? renderer_->draw_calls() : 0; }
void WindowBackend::keep_still_background(bool on) {
  if (renderer_) renderer_->keep_still_background(on);
}
void WindowBackend::outline_rectangles(bool on) {
  if (renderer_) renderer_->outline_rectangles(on);
}
void WindowBackend::batch_flat_layer(bool on) {
  if (renderer_) renderer_->batch_flat_layer(on);
}

std::size_t WindowBackend::sounding_voices() const { return audio_ ? audio_->voices() : 0; }

}  // namespace engine
