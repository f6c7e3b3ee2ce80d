// The html5 side of the browser front end: the WebGL2 context, browser events to engine input,
// the canvas kept at its CSS size times the device pixel ratio, the page clock, Web Audio pulling
// from our mixer, and vibration.
#include "WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Share.h"
#include "platform/backends/sdl_gl/Mixer.h"
#include "platform/backends/sdl_gl/Renderer.h"
#include "platform/backends/sdl_gl/Screenshot.h"

// Web Audio. The mixer runs on the page's own thread, between frames, so it needs no lock: each
// frame tops up a queue of mixed blocks that an audio worklet plays in order on the audio
// thread, with silence when the queue runs dry. The worklet reports how much it has played, so
// the queue stays a few blocks long. The context starts suspended until the player's first
// gesture, as browsers require; the listeners here resume it on that gesture. Returns the sample
// rate, or 0 when the page has no Web Audio with worklets (then it plays silently).
EM_JS(int, taut_web_audio_open, (), {
  var AC = window.AudioContext || window.webkitAudioContext;
  if (!AC || typeof AudioWorkletNode === "undefined") return 0;
  var ctx;
  try { ctx = new AC(); } catch (e) { return 0; }
  if (!ctx.audioWorklet) { ctx.close(); return 0; }
  var feed = {ctx: ctx, node: null, sent: 0, played: 0};
  var processor = [
    "class TautFeed extends AudioWorkletProcessor {",
    "  constructor() {",
    "    super();",
    "    this.queue = []; this.at = 0; this.played = 0; this.unreported = 0; this.told = 0;",
    "    this.port.onmessage = (e) => this.queue.push(e.data);",
    "  }",
    "  process(inputs, outputs) {",
    "    const out = outputs[0][0];",
    "    let i = 0;",
    "    while (i < out.length && this.queue.length) {",
    "      const block = this.queue[0], n = Math.min(out.length - i, block.length - this.at);",
    "      out.set(block.subarray(this.at, this.at + n), i);",
    "      i += n; this.at += n;",
    "      if (this.at === block.length) { this.queue.shift(); this.at = 0; }",
    "    }",
    "    out.fill(0, i);",
    "    this.played += i; this.unreported += out.length;",
    // Nothing played, nothing to tell: a silent page's thread is not woken a hundred times a second.
    "    if (this.unreported >= 512 && this.played !== this.told) {",
    "      this.unreported = 0; this.told = this.played; this.port.postMessage(this.played);",
    "    }",
    "    return true;",
    "  }",
    "}",
    "registerProcessor('taut-feed', TautFeed);"
  ].join("\n");
  var url = URL.createObjectURL(new Blob([processor], {type: "text/javascript"}));
  ctx.audioWorklet.addModule(url).then(function() {
    var node = new AudioWorkletNode(ctx, "taut-feed", {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1]});
    node.port.onmessage = function(e) { feed.played = e.data; };
    node.connect(ctx.destination);
    feed.node = node;
  }).catch(function(e) { console.warn("taut: the audio worklet did not load; playing silently", e); });
  Module["tautAudio"] = ctx;
  Module["tautAudioFeed"] = feed;
  var resume = function() { if (ctx.state !== "running") ctx.resume(); };
  ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
    window.addEventListener(type, resume, {capture: true, passive: true});
  });
  return ctx.sampleRate | 0;
});

// Sends the worklet mixed blocks of `block` frames until `ahead` frames wait to be played.
EM_JS(void, taut_web_audio_feed, (int ahead, int block), {
  var feed = Module["tautAudioFeed"];
  if (!feed || !feed.node || feed.ctx.state !== "running") return;
  while (feed.sent - feed.played < ahead) {
    var at = Module["_taut_web_audio_pull"](block) >> 2;
    var samples = HEAPF32.slice(at, at + block);
    feed.node.port.postMessage(samples, [samples.buffer]);
    feed.sent += block;
  }
});

// The page's safe area (index.html measures it), in CSS pixels; zeros when it says none.
EM_JS(void, taut_web_safe_area, (float* out), {
  var a = Module["tautSafeArea"] || {};
  HEAPF32[out >> 2] = +a.top || 0;
  HEAPF32[(out >> 2) + 1] = +a.right || 0;
  HEAPF32[(out >> 2) + 2] = +a.bottom || 0;
  HEAPF32[(out >> 2) + 3] = +a.left || 0;
});

EM_JS(int, taut_web_audio_running, (), {
  return Module["tautAudio"] && Module["tautAudio"].state === "running" ? 1 : 0;
});

EM_JS(void, taut_web_vibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

// The share sheet where the browser has one, else the clipboard; the answer comes back by
// taut_web_share_done with the share's number and how it went (engine::ShareOutcome's order). A
// share sheet the player closes is an answer of its own, not a reason to copy instead.
EM_JS(void, taut_web_share, (const char* text, int id), {
  var t = UTF8ToString(text);
  var done = function(outcome) { Module["_taut_web_share_done"](id, outcome); };
  var copy = function() {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return done(4);
    navigator.clipboard.writeText(t).then(function() { done(2); }, function(e) {
      console.warn("taut: the clipboard refused the text", e);
      done(4);
    });
  };
  if (!navigator.share) return copy();
  navigator.share({text: t}).then(function() { done(1); }, function(e) {
    if (e && e.name === "AbortError") return done(3);
    copy();
  });
});

// The clipboard alone, answered the same way (Copied or Failed).
EM_JS(void, taut_web_copy, (const char* text, int id), {
  var t = UTF8ToString(text);
  var done = function(outcome) { Module["_taut_web_share_done"](id, outcome); };
  if (!navigator.clipboard || !navigator.clipboard.writeText) return done(4);
  navigator.clipboard.writeText(t).then(function() { done(2); }, function(e) {
    console.warn("taut: the clipboard refused the text", e);
    done(4);
  });
});

namespace engine::web {

class WebShare : public ShareDevice {
 public:
  void share_text(const std::string& text, std::function<void(ShareOutcome)> done) override {
    const int id = next_++;
    pending()[id] = std::move(done);
    taut_web_share(text.c_str(), id);
  }
  void copy_text(const std::string& text, std::function<void(ShareOutcome)> done) override {
    const int id = next_++;
    pending()[id] = std::move(done);
    taut_web_copy(text.c_str(), id);
  }
  static void answer(int id, int outcome) {
    auto it = pending().find(id);
    if (it == pending().end()) return;
    auto done = std::move(it->second);
    pending().erase(it);
    if (outcome < 0 || outcome > static_cast<int>(ShareOutcome::Failed)) outcome = static_cast<int>(ShareOutcome::Failed);
    if (done) done(static_cast<ShareOutcome>(outcome));
  }

 private:
  static std::map<int, std::function<void(ShareOutcome)>>& pending() {
    static std::map<int, std::function<void(ShareOutcome)>> p;
    return p;
  }
  int next_ = 1;
};

class WebAudio : public AudioDevice {
 public:
  static constexpr int kFrames = 512;  // one block sent to the worklet
  // What waits to be played: about 43 ms at 48 kHz, so a pop lands within a few frames of its
  // cause and a slow frame does not run the queue dry.
  static constexpr int kAhead = 4 * kFrames;

  static std::unique_ptr<WebAudio> open() {
    int rate = taut_web_audio_open();
    if (rate <= 0) return nullptr;
    std::unique_ptr<WebAudio> a(new WebAudio(rate));
    current_ = a.get();
    return a;
  }
  ~WebAudio() override {
    if (current_ == this) current_ = nullptr;
  }
  void play(const AudioClipRef& clip, float volume, float pitch) override {
    // Until the first gesture nothing is heard; a sound meant for that silence is dropped, not
    // saved up to burst out when the context starts.
    if (taut_web_audio_running()) mixer_.play(clip, volume, pitch);
  }
  void set_paused(bool paused) override { mixer_.set_paused(paused); }
  void set_volume(float volume) override { mixer_.set_volume(volume); }

  void feed() { taut_web_audio_feed(kAhead, kFrames); }
  // Whether anything is still to be fed: a still screen runs no frames, so the feeding goes on
  // by a timer of its own until then.
  bool sounding() const { return mixer_.voice_count() > 0; }
  // How long what waits in the worklet's queue lasts, at the least.
  double ahead_seconds() const { return static_cast<double>(kAhead - kFrames) / rate_; }

  // One block at a time, never more than kFrames.
  float* pull(int frames) {
    std::size_t n = static_cast<std::size_t>(std::clamp(frames, 0, kFrames));
    mixer_.mix(buffer_.data(), n);
    return buffer_.data();
  }
  static WebAudio* current() { return current_; }

 private:
  explicit WebAudio(int rate) : mixer_(rate), buffer_(kFrames, 0.0f), rate_(rate) {}
  static inline WebAudio* current_ = nullptr;
  sdl_gl::Mixer mixer_;
  std::vector<float> buffer_;
  int rate_;
};

// A phone's light, medium and soft impacts as vibration lengths; where the browser cannot
// vibrate, navigator.vibrate is absent and a pulse is nothing.
class WebHaptics : public HapticDevice {
 public:
  void pulse(HapticKind kind) override {
    int ms = 10;
    if (kind == HapticKind::Medium) ms = 20;
    if (kind == HapticKind::Soft) ms = 35;
    taut_web_vibrate(ms);
  }
};

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void taut_web_share_done(int id, int outcome) { engine::web::WebShare::answer(id, outcome); }

extern "C" EMSCRIPTEN_KEEPALIVE float* taut_web_audio_pull(int frames) {
  static float silence[engine::web::WebAudio::kFrames] = {};
  engine::web::WebAudio* a = engine::web::WebAudio::current();
  return a ? a->pull(frames) : silence;
}

namespace engine::web {

std::unique_ptr<WebBackend> WebBackend::create(const std::string& canvas, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  auto assets = sdl_gl::Renderer::prepare_assets();
  std::unique_ptr<WebBackend> b(new WebBackend());
  b->canvas_ = canvas;
  b->fit_canvas();

  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  // Depth, stencil and multisampling live in the renderer's own target; the page behind the
  // canvas never shows through.
  attr.alpha = false;
  attr.depth = false;
  attr.stencil = false;
  attr.antialias = false;
  attr.premultipliedAlpha = false;
  attr.preserveDrawingBuffer = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas.c_str(), &attr);
  if (ctx <= 0) {
    *error = "this browser has no WebGL2";
    return nullptr;
  }
  b->context_ = static_cast<int>(ctx);
  emscripten_webgl_make_context_current(ctx);
  b->renderer_ = sdl_gl::Renderer::create(assets, false, nullptr, error);
  if (!b->renderer_) return nullptr;

  b->audio_ = WebAudio::open();
  if (!b->audio_) log_info("[web] no Web Audio; playing silently");
  b->haptics_ = std::make_unique<WebHaptics>();
  b->share_ = std::make_unique<WebShare>();

  // The canvas fills the page, so its own events are all there are. Handled events are not passed
  // on, so the page neither scrolls nor zooms under a finger and a touch makes no pretend mouse.
  const char* target = b->canvas_.c_str();
  void* self = b.get();
  auto mouse = [](int type, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
    auto* me = static_cast<WebBackend*>(user);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    Vec2 css{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      me->mouse_down_ = true;
      me->queue(Pointer::Press, css);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      if (!me->mouse_down_) return EM_FALSE;
      me->mouse_down_ = false;
      me->queue(Pointer::Release, css);
    } else {
      me->queue(Pointer::Move, css);
    }
    return EM_TRUE;
  };
  emscripten_set_mousedown_callback(target, self, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(target, self, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(target, self, EM_TRUE, mouse);

  // Only the first finger steers; a second one resting on the screen is ignored until the first
  // lifts, as on the desktop.
  auto touch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
    auto* me = static_cast<WebBackend*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      Vec2 css{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (me->finger_down_) continue;
        me->finger_down_ = true;
        me->finger_id_ = t.identifier;
        me->queue(Pointer::Press, css);
      } else if (me->finger_down_ && t.identifier == me->finger_id_) {
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          me->queue(Pointer::Move, css);
        } else {
          me->finger_down_ = false;
          me->queue(Pointer::Release, css);
        }
      }
    }
    return EM_TRUE;
  };
  emscripten_set_touchstart_callback(target, self, EM_TRUE, touch);
  emscripten_set_touchmove_callback(target, self, EM_TRUE, touch);
  emscripten_set_touchend_callback(target, self, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(target, self, EM_TRUE, touch);

  auto key = [](int, const EmscriptenKeyboardEvent* e, void* user) -> EM_BOOL {
    auto* me = static_cast<WebBackend*>(user);
    if (e->repeat) return EM_FALSE;
    // A screen reader's button in focus takes its own Enter and Space (AccessibleMirror.h).
    if (EM_ASM_INT({ return Module["tautA11yOwnsKey"] && Module["tautA11yOwnsKey"]() ? 1 : 0; })) return EM_FALSE;
    std::string k = e->key;
    if (k == "Escape") me->key(key::Escape);
    else if (k == "F1") me->key(key::F1);
    else if (k == "F2") me->key(key::F2);
    else if (k == "Enter") me->key('\r');
    else if (k == "ArrowLeft") me->key(key::Left);
    else if (k == "ArrowRight") me->key(key::Right);
    else if (k == "ArrowUp") me->key(key::Up);
    else if (k == "ArrowDown") me->key(key::Down);
    else if (k.size() == 1 && std::isalpha(static_cast<unsigned char>(k[0])))
      me->key(std::toupper(static_cast<unsigned char>(k[0])) | (e->ctrlKey ? key::Ctrl : 0) | (e->shiftKey ? key::Shift : 0));
    else if (k.size() == 1 && (std::isdigit(static_cast<unsigned char>(k[0])) || k[0] == ' '))
      me->key(k[0]);
    else return EM_FALSE;  // the browser's own keys (reload, developer tools) keep working
    return EM_TRUE;
  };
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
  // The wheel in notches: a page of lines, lines or pixels (a touchpad's) each come to about one
  // notch per line of text.
  auto wheel = [](int, const EmscriptenWheelEvent* e, void* user) -> EM_BOOL {
    auto* me = static_cast<WebBackend*>(user);
    const double per_notch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 0.3;
    me->wake();
    me->wheel_ -= static_cast<float>(e->deltaY / per_notch);
    return EM_TRUE;
  };
  emscripten_set_wheel_callback(target, self, EM_TRUE, wheel);
  // A new size or orientation is drawn even on a still screen.
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                 [](int, const EmscriptenUiEvent*, void* user) -> EM_BOOL {
                                   static_cast<WebBackend*>(user)->wake();
                                   return EM_FALSE;
                                 });

  b->last_ms_ = emscripten_get_now();
  return b;
}

WebBackend::~WebBackend() {
  const char* target = canvas_.c_str();
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_wheel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  if (timer_) emscripten_clear_timeout(timer_);
  if (feed_timer_) emscripten_clear_timeout(feed_timer_);
  if (ahead_timer_) emscripten_clear_timeout(ahead_timer_);
  renderer_.reset();  // GL objects go while their context is still current
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebBackend::fit_canvas() const {
  // The page pins the canvas's CSS size; the drawing buffer follows it at the device's pixel
  // ratio, so a press in CSS pixels maps onto the picture exactly, also after a rotation.
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  if (w < 1 || h < 1) return;
  double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(canvas_.c_str(), &cw, &ch);
  if (cw != pw || ch != ph) emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
  css_ = {static_cast<float>(w), static_cast<float>(h)};
  drawable_ = {static_cast<float>(pw), static_cast<float>(ph)};
}

Vec2 WebBackend::screen_size() const {
  fit_canvas();
  return drawable_;
}

Vec2 WebBackend::to_css(Vec2 screen) const {
  return {screen.x * css_.x / drawable_.x, (drawable_.y - screen.y) * css_.y / drawable_.y};
}

void WebBackend::queue(Pointer::Kind kind, Vec2 css) {
  wake();
  // Moves between two button changes are folded into the last one, as the window does.
  if (kind == Pointer::Move && !pointer_.empty() && pointer_.back().kind == Pointer::Move) {
    pointer_.back().css = css;
    return;
  }
  pointer_.push_back({kind, css});
}

void WebBackend::click_control(const std::string& name) {
  wake();
  clicks_.push_back(name);
}

void WebBackend::key(int code) {
  wake();
  keys_.push_back(code);
}

void WebBackend::run(Engine& engine, std::function<void()> after_frame) {
  engine_ = &engine;
  after_frame_ = std::move(after_frame);
  last_ms_ = emscripten_get_now();
  wake();
}

void WebBackend::keep_feeding() {
  if (!audio_ || !audio_->sounding() || feed_timer_) return;
  feed_timer_ = emscripten_set_timeout(
      [](void* user) {
        auto* me = static_cast<WebBackend*>(user);
        me->feed_timer_ = 0;
        me->audio_->feed();
        if (me->asleep_since_ms_ >= 0) me->keep_feeding();
      },
      audio_->ahead_seconds() * 500, this);
}

void WebBackend::make_ahead() {
  if (ahead_timer_) return;
  ahead_timer_ = emscripten_set_timeout(
      [](void* user) {
        auto* me = static_cast<WebBackend*>(user);
        me->ahead_timer_ = 0;
        // Awake again, the frames come first; the rest waits for the next sleep.
        if (me->asleep_since_ms_ < 0 || me->frame_asked_) return;
        if (me->renderer_->prepare_ahead()) me->make_ahead();
      },
      0, this);
}

void WebBackend::wake() {
  if (!engine_ || frame_asked_) return;
  if (timer_) {
    emscripten_clear_timeout(timer_);
    timer_ = 0;
  }
  if (feed_timer_) {
    emscripten_clear_timeout(feed_timer_);
    feed_timer_ = 0;
  }
  frame_asked_ = true;
  emscripten_request_animation_frame(
      [](double, void* user) -> EM_BOOL {
        static_cast<WebBackend*>(user)->animation_frame();
        return EM_FALSE;
      },
      this);
}

void WebBackend::animation_frame() {
  frame_asked_ = false;
  Engine& engine = *engine_;
  engine.step(next_frame_dt(engine));
  if (audio_) audio_->feed();
  if (after_frame_) after_frame_();
  const double quiet = engine.next_change_time() - engine.time();
  if (quiet <= 0 || !pointer_.empty() || !keys_.empty()) {
    wake();
    return;
  }
  // Nothing can change before `quiet` seconds: no frame is asked for until then, or until input.
  asleep_since_ms_ = emscripten_get_now();
  keep_feeding();
  make_ahead();
  // The frame a timer is for runs in the timer's own task: it mostly draws nothing, and an
  // animation frame asked for first would be a second task for the page's thread.
  if (quiet < 1e7)
    timer_ = emscripten_set_timeout(
        [](void* user) {
          auto* me = static_cast<WebBackend*>(user);
          me->timer_ = 0;
          if (me->frame_asked_) return;
          if (me->feed_timer_) {
            emscripten_clear_timeout(me->feed_timer_);
            me->feed_timer_ = 0;
          }
          me->animation_frame();
        },
        quiet * 1000, this);
}

void WebBackend::poll(Engine& engine) {
  fit_canvas();
  Input& in = engine.input();
  for (const Pointer& p : pointer_) {
    Vec2 at{p.css.x * drawable_.x / css_.x, drawable_.y - p.css.y * drawable_.y / css_.y};
    switch (p.kind) {
      case Pointer::Press: in.queue_press(at); break;
      case Pointer::Move: in.queue_move(at); break;
      case Pointer::Release: in.queue_release(at); break;
    }
  }
  pointer_.clear();
  for (int k : keys_) in.queue_key(k);
  keys_.clear();
  for (std::string& name : clicks_) in.queue_click(std::move(name));
  clicks_.clear();
  if (wheel_ != 0) in.queue_wheel(wheel_);
  wheel_ = 0;
}

void WebBackend::present(Engine& engine) {
  // Drawn at the size the frame was laid out for, shown at the canvas's size now.
  renderer_->render(engine, engine.screen_size(), false);
  fit_canvas();
  renderer_->show(drawable_);
  ++frames_;
}

float WebBackend::next_frame_dt(Engine& engine) {
  double now = emscripten_get_now();
  if (asleep_since_ms_ >= 0) {
    // The time asleep passes on the clock without a frame; this frame keeps a frame's delta.
    const double slept = std::max(0.0, now - asleep_since_ms_);
    engine.pass_idle_time(slept / 1000.0);
    last_ms_ += slept;
    asleep_since_ms_ = -1;
  }
  double dt = (now - last_ms_) / 1000.0;
  last_ms_ = now;
  return static_cast<float>(std::clamp(dt, 0.0, 0.1));
}

bool WebBackend::save_screenshot(const std::string& png_path, std::string* error) {
  // The canvas has no depth or stencil, so the renderer always keeps the frame in its own target.
  return sdl_gl::save_frame_png(*renderer_, nullptr, png_path, error);
}

ScreenInsets WebBackend::safe_insets() const {
  float css[4];
  taut_web_safe_area(css);
  fit_canvas();
  const float sx = drawable_.x / css_.x, sy = drawable_.y / css_.y;
  return {css[0] * sy, css[1] * sx, css[2] * sy, css[3] * sx};
}

AudioDevice* WebBackend::audio_device() { return audio_.get(); }
HapticDevice* WebBackend::haptic_device() { return haptics_.get(); }
ShareDevice* WebBackend::share_device() { return share_.get(); }

}  // namespace engine::web
