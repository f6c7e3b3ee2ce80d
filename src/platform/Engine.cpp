// The frame step, and the three deferred-work facilities it drives: calls by name (CallQueue),
// routines (RoutineScheduler) and tweens (TweenManager). Lists that may grow while they are walked
// fix their end before the walk, so work added during a walk runs at the next processing.
#include "platform/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Calls.h"
#include "platform/FileIO.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/LookDigest.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Routines.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Share.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      calls_(std::make_unique<CallQueue>()),
      routines_(std::make_unique<RoutineScheduler>()),
      input_(std::make_unique<Input>()),
      tweens_(std::make_unique<TweenManager>()),
      audio_(std::make_unique<AudioSystem>()),
      haptics_(std::make_unique<Haptics>()),
      random_(std::make_unique<Random>(config_.seed)),
      services_(std::make_unique<Services>(*this)),
      sharing_(std::make_unique<Sharing>(*this)),
      accessibility_(std::make_unique<Accessibility>()),
      contacts_(std::make_unique<ContactTracker>()) {
  if (config_.data_dir.empty()) prefs_ = std::make_unique<PreferenceStore>();
  else prefs_ = std::make_unique<PreferenceStore>(PreferenceStore::file_in(config_.data_dir));
}

Engine::~Engine() {
  if (scene_) {
    auto old = std::move(scene_);
    old->destroy_all();
  }
  routines_->clear();
}

void Engine::set_backend(Backend* b) {
  backend_ = b;
  if (b) {
    screen_size_ = b->screen_size();
    safe_insets_ = b->safe_insets();
  }
  // Sound and pulses reach the front end's devices; without one they are only recorded.
  audio_->set_device(b ? b->audio_device() : nullptr);
  haptics_->set_device(b ? b->haptic_device() : nullptr);
  sharing_->set_device(b ? b->share_device() : nullptr);
}

// ---------------------------------------------------------------- scenes and templates

void Engine::register_scene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

void Engine::load_scene(std::string_view name) {
  pending_scene_ = std::string(name);
  // At start-up there is nothing to replace. Otherwise the switch waits for the end of the frame,
  // or, when asked between frames, for the start of the next one: never under a running caller.
  if (!in_frame_ && !scene_) switch_scene();
}

void Engine::switch_scene() {
  std::string name = std::move(pending_scene_);
  pending_scene_.clear();
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    log_info("[engine] no scene named \"" + name + "\"; staying in the current scene");
    return;
  }
  if (scene_) {
    auto old = std::move(scene_);
    old->destroy_all();
  }
  calls_->clear();
  tweens_->clear();
  contacts_->clear();
  scene_ = std::make_unique<Scene>(*this, name);
  ++scene_loads_;
  did_work_ = true;
  log_info("[engine] scene loaded: " + name);
  scene_->begin_build();
  it->second(*scene_);
  // The builder's roots are awakened in order, each depth first.
  scene_->end_build(nullptr);
  auto roots = scene_->roots();
  for (GameObject* r : roots)
    if (object_alive(r->instance_id())) scene_->awaken(*r);
}

void Engine::register_template(std::string path, TemplateFactory factory) {
  templates_[std::move(path)] = std::move(factory);
}

bool Engine::has_template(std::string_view path) const { return templates_.find(path) != templates_.end(); }

std::vector<std::string> Engine::template_paths(std::string_view prefix) const {
  std::vector<std::string> out;
  for (auto& [p, f] : templates_)
    if (p.compare(0, prefix.size(), prefix) == 0) out.push_back(p);
  return out;
}

GameObject* Engine::instantiate(std::string_view path, GameObject* parent) {
  auto it = templates_.find(path);
  if (it == templates_.end() || !scene_) {
    log_info("[engine] no template at \"" + std::string(path) + "\"");
    return nullptr;
  }
  scene_->begin_build();
  GameObject& root = it->second(*scene_, parent);
  scene_->end_build(&root);
  return &root;
}

void Engine::destroy(GameObject& obj, float delay) {
  obj.scene().destroy(obj, time_ + std::max(0.0f, delay));
}

void Engine::destroy(Component& c) { c.scene().destroy(c); }

Camera* Engine::main_camera() const {
  if (!scene_) return nullptr;
  if (GameObject* o = scene_->find_with_tag(kMainCameraTag))
    if (Camera* c = o->get_component<Camera>()) return c;
  return scene_->find_object_of_type<Camera>();
}

// ---------------------------------------------------------------- the frame

void Engine::step(float dt) {
  if (!pending_scene_.empty()) switch_scene();
  if (dt < 0) dt = 0;
  in_frame_ = true;
  delta_ = dt;
  time_ += dt;
  if (time_ + 1e-9 >= wake_at_) wake_at_ = kNever;
  ++frame_;

  if (backend_) {
    screen_size_ = backend_->screen_size();
    safe_insets_ = backend_->safe_insets();
    backend_->poll(*this);
  }
  input_->begin_frame();
  // The keys the engine answers itself, the same whether a window or an input script pressed them.
  if (input_->key_down(key::Escape)) request_quit();
  if (input_->key_down(key::F1)) guides_ = !guides_;
  if (scene_) {
    layout_canvases(*scene_, screen_size_, safe_insets_);
    for (auto& name : input_->clicks())
      if (!click_button_named(*scene_, name)) log_info("[engine] input script: no active button named \"" + printable(name) + "\"");
    route_pointer_to_ui(*scene_, *input_);
  }
  if (scene_) contacts_->update(*scene_);
  if (scene_) dispatch_presses();
  if (scene_) run_starts();
  if (scene_) run_updates(false);
  if (calls_->run(time_)) did_work_ = true;
  if (routines_->run(frame_, time_)) did_work_ = true;
  if (tweens_->size() > 0) tweens_ran_ = true;
  tweens_->update(dt);
  if (scene_) run_updates(true);
  if (scene_) scene_->flush_destroyed(time_);
  in_frame_ = false;
  if (!pending_scene_.empty()) switch_scene();
  // A frame that changed nothing looks like the one before it, which is on screen already.
  if (frame_changed_anything() && backend_) backend_->present(*this);
}

// A frame is drawn when something the engine watches changed (input, a tween, a placement, the
// hierarchy, the camera, the screen, the scene), or when the looks of the scene differ from those
// of the last frame drawn: what a call, a routine or a hook may have set by hand. A frame that
// runs only because the last one changed, or because a call came due, is mostly the same picture.
bool Engine::frame_changed_anything() {
  const SceneClocks clocks = scene_ ? scene_->clocks() : SceneClocks{};
  CameraPose pose;
  // Looked up again only when the hierarchy changed: the search walks the scene.
  if (camera_at_ != clocks.hierarchy || camera_scene_ != scene_loads_ || !camera_) {
    camera_ = Ref<Camera>(main_camera());
    camera_at_ = clocks.hierarchy;
    camera_scene_ = scene_loads_;
  }
  if (Camera* cam = camera_.get(); cam && cam->is_active_and_enabled()) {
    pose.position = cam->transform().position();
    pose.rotation = cam->transform().rotation();
    pose.id = cam->instance_id();
  }
  const bool pointer = input_->pointer_pressed() || input_->pointer_released() || input_->pointer_held() ||
                       !input_->clicks().empty() || input_->keys_pressed() || !input_->idle();
  const bool watched = pointer || animating_ || redraw_ || tweens_ran_ || !(pose == seen_camera_) ||
                       screen_size_ != seen_screen_ || !(safe_insets_ == seen_insets_) || scene_loads_ != seen_scene_ ||
                       clocks.placement != seen_placement_ || clocks.hierarchy != seen_hierarchy_;
  bool draw = watched;
  if (!watched && scene_) {
    LookDigest digest;
    for (const Component* c : *scene_->live_components()) {
      digest.add(c->enabled());
      c->describe_look(digest);
    }
    draw = !look_known_ || digest.value() != drawn_look_;
    drawn_look_ = digest.value();
    look_known_ = true;
  } else {
    // Not worked out for a frame that is drawn anyway; the next quiet one is drawn to know it.
    look_known_ = false;
  }
  // The next frame runs after a change, so that what a hook does in answer to it is drawn; a
  // call or routine that changed nothing on screen (a periodic check) needs no such frame.
  lively_ = watched || (did_work_ && draw) || !input_->quiet();
  did_work_ = tweens_ran_ = animating_ = redraw_ = false;
  seen_camera_ = pose;
  seen_screen_ = screen_size_;
  seen_insets_ = safe_insets_;
  seen_scene_ = scene_loads_;
  seen_placement_ = clocks.placement;
  seen_hierarchy_ = clocks.hierarchy;
  return draw;
}

double Engine::next_change_time() const {
  if (lively_ || redraw_ || !pending_scene_.empty() || tweens_->size() > 0 || !input_->quiet()) return time_;
  double next = std::min({calls_->next_due(time_), routines_->next_resume(), wake_at_});
  if (scene_) next = std::min(next, scene_->next_destroy_time(time_));
  return next;
}

void Engine::pass_idle_time(double seconds) {
  if (seconds > 0) time_ += seconds;
}

void Engine::dispatch_presses() {
  if (!input_->pointer_pressed()) return;
  Camera* cam = main_camera();
  if (!cam) return;
  auto hit = raycast(*scene_, cam->screen_point_to_ray(input_->pointer_position()), 1000.0f, kAllLayers);
  if (!hit) return;
  GameObject& o = hit->collider->game_object();
  std::vector<Component*> list;
  for (auto& c : o.components()) list.push_back(c.get());
  for (Component* c : list)
    if (object_alive(c->instance_id()) && c->is_active_and_enabled()) c->on_press();
}

// Until a hook changes the hierarchy, the listed components are known to be alive and on active
// objects, so only their own switches are read; after a change each is checked in full.
void Engine::run_starts() {
  const auto comps = scene_->live_components();
  const SceneClocks& clocks = scene_->clocks();
  const uint64_t listed_at = clocks.hierarchy;
  for (Component* c : *comps) {
    if (clocks.hierarchy == listed_at) {
      if (c->started_ || !c->created_ || !c->enabled_ || c->destroy_pending_) continue;
    } else {
      if (!object_alive(c->instance_id())) continue;
      if (c->started_ || !c->created_ || !c->is_active_and_enabled()) continue;
    }
    c->started_ = true;
    did_work_ = true;
    c->on_start();
  }
}

void Engine::run_updates(bool late) {
  const auto comps = scene_->live_components();
  const SceneClocks& clocks = scene_->clocks();
  const uint64_t listed_at = clocks.hierarchy;
  for (Component* c : *comps) {
    if (clocks.hierarchy == listed_at) {
      if (!c->started_ || !c->enabled_ || c->destroy_pending_) continue;
    } else {
      if (!object_alive(c->instance_id())) continue;
      if (!c->started_ || !c->is_active_and_enabled()) continue;
    }
    if (late) c->on_late_update();
    else c->on_update();
  }
}

// ---------------------------------------------------------------- calls by name and routines

void Engine::schedule_call(Component& target, std::string_view name, double delay, double period) {
  calls_->schedule(target, name, time_, delay, period);
}
void Engine::cancel_calls(const Component& target, std::string_view name) { calls_->cancel(target, name); }
bool Engine::has_pending_call(const Component& target, std::string_view name) const {
  return calls_->has_pending(target, name);
}
std::size_t Engine::pending_call_count() const { return calls_->pending_count(); }
void Engine::post(std::function<void()> fn) { calls_->post(std::move(fn)); }

RoutineHandle Engine::start_routine(Component& host, Routine routine, Object* owner) {
  return routines_->start(host, std::move(routine), owner, frame_, time_);
}
void Engine::stop_routine(RoutineHandle handle) { routines_->stop(handle); }
void Engine::stop_all_routines(const Component& host) { routines_->stop_all(host); }
bool Engine::routine_running(RoutineHandle handle) const { return routines_->running(handle); }
std::size_t Engine::routine_count() const { return routines_->count(); }

}  // namespace engine
