// The engine: scenes by name, templates by resource path, and the frame step. Time is an argument:
// step(dt) advances the clock; nothing below the app reads the system clock.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class Scene;
class GameObject;
class Component;
class Input;
class TweenManager;
class AudioSystem;
class Haptics;
class PreferenceStore;
class Random;
class Services;
class Sharing;
class Backend;
class Camera;
class ContactTracker;
class CallQueue;
class RoutineScheduler;

using SceneBuilder = std::function<void(Scene&)>;
// Builds a fresh copy of a template under `parent` (or at the root) and returns its root object.
using TemplateFactory = std::function<GameObject&(Scene&, GameObject* parent)>;

struct EngineConfig {
  std::string data_dir;  // empty: preferences kept in memory only
  uint64_t seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- scenes and templates ---
  void register_scene(std::string name, SceneBuilder builder);
  // Replaces the scene at the end of the current frame; between frames at the start of the next
  // one; at start-up, with no scene yet, at once.
  void load_scene(std::string_view name);
  Scene* scene() const { return scene_.get(); }
  uint64_t scene_loads() const { return scene_loads_; }

  void register_template(std::string path, TemplateFactory factory);
  bool has_template(std::string_view path) const;
  std::vector<std::string> template_paths(std::string_view prefix = {}) const;
  // Copies the template into the current scene; creation hooks of the new objects run inside this
  // call. Returns nullptr (and logs) when no template has that path.
  GameObject* instantiate(std::string_view path, GameObject* parent = nullptr);

  void destroy(GameObject& obj, float delay = 0);
  void destroy(Component& c);

  // --- the frame ---
  // One frame, always in this order:
  //   1. clock: time += dt
  //   2. input sampling (backend events, script events, button clicks by name, UI pointer)
  //   3. contact detection and contact hooks
  //   4. press hooks (a pointer press over a collider calls its object's on_press)
  //   5. on_start for components not yet started
  //   6. on_update
  //   7. delayed calls now due (then main-thread tasks posted by services)
  //   8. routines now due
  //   9. tweens
  //  10. on_late_update
  //  11. deferred destruction, then the scene switch
  //  12. drawing (the backend presents the scene)
  void step(float dt);
  double time() const { return time_; }
  float delta_time() const { return delta_; }
  uint64_t frame() const { return frame_; }
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
  bool quit_requested() const { return quit_; }
  void request_quit() { quit_ = true; }
  // Debug guides (colliders, checkers, bounds), drawn by a window backend; F1 switches them.
  bool guides_visible() const { return guides_; }
  void set_guides_visible(bool on) {
    if (guides_ != on) redraw_ = true;
    guides_ = on;
  }

  // --- whether a frame can differ ---
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  // The game time from which the next frame can differ from the last one drawn: time() while
  // something changes frame by frame or has just changed (a tween, a routine resumed every frame,
  // sparks or an animation, input, a scene loaded, an object made, switched, moved or destroyed, a
  // camera move, a new screen size, a posted task), else the moment the next delayed call, waiting
  // routine or timed destruction is due, or kNever while only input can change anything. A front
  // end with a real clock runs no frame before then: it sleeps until an input event or that moment.
  double next_change_time() const;
  bool frame_can_differ() const { return next_change_time() <= time_; }
  // Time that went by while nothing could change: the clock moves on without a frame, so what is
  // due later is due as before, and the next frame's own delta stays a frame's.
  void pass_idle_time(double seconds);
  // For what changes the picture frame by frame outside the engine's own facilities (sparks, an
  // animator's state): this frame is drawn, and the next one runs.
  void keep_animating() { animating_ = true; }
  // For code outside the frame that changed what is drawn by hand (a field set from a test, say):
  // the next frame is drawn.
  void redraw() { redraw_ = true; }
  // A frame is wanted at `time` (game time) though nothing in the game may change then: a run that
  // ends at a set moment, or one that counts its frames, says so, and a sleeping front end wakes.
  void wake_at(double time) { wake_at_ = std::min(wake_at_, time); }

  // --- calls by name (see CallQueue) ---
  void schedule_call(Component& target, std::string_view name, double delay, double period);
  void cancel_calls(const Component& target, std::string_view name);  // empty name: all
  bool has_pending_call(const Component& target, std::string_view name) const;
  std::size_t pending_call_count() const;
  // Runs fn on the main thread at the next processing of delayed calls.
  void post(std::function<void()> fn);

  // --- routines (see RoutineScheduler) ---
  // A routine tied to an owner also ends, unresumed, once the owner is gone: one hosted by a
  // manager on another object's behalf.
  RoutineHandle start_routine(Component& host, Routine routine, Object* owner = nullptr);
  // Stops the routine on the host the handle names, whoever asks; a finished one is left be.
  void stop_routine(RoutineHandle handle);
  void stop_all_routines(const Component& host);
  bool routine_running(RoutineHandle handle) const;
  std::size_t routine_count() const;

  // --- services ---
  Input& input() { return *input_; }
  TweenManager& tweens() { return *tweens_; }
  AudioSystem& audio() { return *audio_; }
  Haptics& haptics() { return *haptics_; }
  PreferenceStore& prefs() { return *prefs_; }
  Random& random() { return *random_; }
  Services& services() { return *services_; }
  Sharing& sharing() { return *sharing_; }
  // What a screen reader is told; written by the game, mirrored by the page.
  Accessibility& accessibility() { return *accessibility_; }
  Camera* main_camera() const;
  Vec2 screen_size() const { return screen_size_; }
  // The part of the screen a notch or home bar leaves free, as the front end says this frame.
  ScreenInsets safe_insets() const { return safe_insets_; }
  Backend* backend() const { return backend_; }
  void set_backend(Backend* b);
  const EngineConfig& config() const { return config_; }

 private:
  void switch_scene();
  // Whether this frame changed anything, or left anything that changes by itself next frame.
  bool frame_changed_anything();
  void run_starts();
  void run_updates(bool late);
  void dispatch_presses();

  EngineConfig config_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, TemplateFactory, std::less<>> templates_;
  std::unique_ptr<Scene> scene_;
  std::string pending_scene_;
  uint64_t scene_loads_ = 0;

  double time_ = 0;
  float delta_ = 0;
  uint64_t frame_ = 0;
  bool in_frame_ = false;
  bool quit_ = false;
  bool guides_ = false;
  int target_frame_rate_ = 60;

  // What the frame that is running did, and what the last frames left: see next_change_time.
  bool did_work_ = false;    // a call, posted task, routine, start or scene load ran
  bool tweens_ran_ = false;
  bool animating_ = false;   // keep_animating() this frame
  bool redraw_ = false;
  bool lively_ = true;       // the last frame did or changed something: the next one runs
  double wake_at_ = kNever;
  bool look_known_ = false;  // drawn_look_ is the digest of the last frame drawn
  uint64_t drawn_look_ = 0;
  uint64_t seen_placement_ = 0, seen_hierarchy_ = 0, seen_scene_ = 0;
  Vec2 seen_screen_{};
  ScreenInsets seen_insets_;
  // Where the camera is; its own settings are part of the scene's looks.
  struct CameraPose {
    Vec3 position;
    Quat rotation;
    uint64_t id = 0;
    bool operator==(const CameraPose&) const = default;
  };
  CameraPose seen_camera_;
  Ref<Camera> camera_;
  uint64_t camera_at_ = 0, camera_scene_ = 0;  // the hierarchy clock and scene it was found at
  Vec2 screen_size_{540, 960};
  ScreenInsets safe_insets_;

  std::unique_ptr<CallQueue> calls_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Sharing> sharing_;
  std::unique_ptr<Accessibility> accessibility_;
  std::unique_ptr<ContactTracker> contacts_;
  Backend* backend_ = nullptr;
};

}  // namespace engine
