// The frame step and the three deferred-work facilities: calls by name, routines and (through
// TweenManager) tweens. Lists that may grow while they are walked fix their end before the walk,
// so work added during a walk runs at the next processing.
#include "platform/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/FileIO.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/LookDigest.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Float clocks drift; a call due at t + 0.1 must not slip a frame because six steps of 1/60 sum
// to 0.0999999.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Engine::RoutineEntry {
  uint64_t id;
  Ref<Component> host;
  Ref<Object> owner;  // when tied: the routine ends once this is gone
  bool tied = false;
  Routine::Handle handle;
  uint64_t resume_frame = 0;
  double resume_time = 0;
  bool running = false;
  bool stopped = false;
};

Engine* Engine::current() { return g_current; }
Engine& current_engine() {
  assert(g_current && "no engine");
  return *g_current;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      input_(std::make_unique<Input>()),
      tweens_(std::make_unique<TweenManager>()),
      audio_(std::make_unique<AudioSystem>()),
      haptics_(std::make_unique<Haptics>()),
      random_(std::make_unique<Random>(config_.seed)),
      services_(std::make_unique<Services>(*this)),
      contacts_(std::make_unique<ContactTracker>()) {
  if (config_.data_dir.empty()) prefs_ = std::make_unique<PreferenceStore>();
  else prefs_ = std::make_unique<PreferenceStore>(config_.data_dir + "/prefs.txt");
  g_current = this;
}

Engine::~Engine() {
  if (scene_) {
    auto old = std::move(scene_);
    old->destroy_all();
  }
  for (auto& [id, r] : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  if (g_current == this) g_current = nullptr;
}

void Engine::set_backend(Backend* b) {
  backend_ = b;
  if (b) screen_size_ = b->screen_size();
  // Sound and pulses reach the front end's devices; without one they are only recorded.
  audio_->set_device(b ? b->audio_device() : nullptr);
  haptics_->set_device(b ? b->haptic_device() : nullptr);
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
  calls_.clear();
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
  ++frame_;

  if (backend_) {
    screen_size_ = backend_->screen_size();
    backend_->poll(*this);
  }
  input_->begin_frame();
  // The keys the engine answers itself, the same whether a window or an input script pressed them.
  if (input_->key_down(key::Escape)) request_quit();
  if (input_->key_down(key::F1)) guides_ = !guides_;
  if (scene_) {
    layout_canvases(*scene_, screen_size_);
    for (auto& name : input_->clicks())
      if (!click_button_named(*scene_, name)) log_info("[engine] input script: no active button named \"" + printable(name) + "\"");
    route_pointer_to_ui(*scene_, *input_);
  }
  if (scene_) contacts_->update(*scene_);
  if (scene_) dispatch_presses();
  if (scene_) run_starts();
  if (scene_) run_updates(false);
  run_calls();
  run_routines();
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
// hierarchy, the camera, the screen), or when the looks of the scene differ from those of the last
// frame drawn: what a call, a routine or a hook may have set by hand. A frame that runs only
// because the last one changed, or because a call came due, is mostly the same picture again.
bool Engine::frame_changed_anything() {
  CameraPose pose;
  // Looked up again only when the hierarchy changed: the search walks the scene.
  if (camera_at_ != hierarchy_clock() || !camera_) {
    camera_ = Ref<Camera>(main_camera());
    camera_at_ = hierarchy_clock();
  }
  if (Camera* cam = camera_.get(); cam && cam->is_active_and_enabled()) {
    pose.position = cam->transform().position();
    pose.rotation = cam->transform().rotation();
    pose.id = cam->instance_id();
  }
  const bool pointer = input_->pointer_pressed() || input_->pointer_released() || input_->pointer_held() ||
                       !input_->clicks().empty() || input_->keys_pressed() || !input_->idle();
  const bool watched = pointer || animating_ || redraw_ || !(pose == seen_camera_) || screen_size_ != seen_screen_ ||
                       placement_clock() != seen_placement_ || hierarchy_clock() != seen_hierarchy_ || tweens_ran_;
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
  lively_ = watched || did_work_ || !input_->quiet();
  did_work_ = tweens_ran_ = animating_ = redraw_ = false;
  seen_camera_ = pose;
  seen_screen_ = screen_size_;
  seen_placement_ = placement_clock();
  seen_hierarchy_ = hierarchy_clock();
  return draw;
}

double Engine::next_change_time() const {
  if (lively_ || redraw_ || !pending_scene_.empty() || !posted_.empty() || tweens_->size() > 0 || !input_->quiet())
    return time_;
  double next = kNever;
  for (const PendingCall& c : calls_)
    if (!c.spent && c.target) next = std::min(next, c.due);
  for (const auto& [id, e] : routines_)
    if (!e->stopped) next = std::min(next, e->resume_time);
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
  const uint64_t listed_at = hierarchy_clock();
  for (Component* c : *comps) {
    if (hierarchy_clock() == listed_at) {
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
  const uint64_t listed_at = hierarchy_clock();
  for (Component* c : *comps) {
    if (hierarchy_clock() == listed_at) {
      if (!c->started_ || !c->enabled_ || c->destroy_pending_) continue;
    } else {
      if (!object_alive(c->instance_id())) continue;
      if (!c->started_ || !c->is_active_and_enabled()) continue;
    }
    if (late) c->on_late_update();
    else c->on_update();
  }
}

// ---------------------------------------------------------------- calls by name

void Engine::schedule_call(Component& target, std::string_view name, double delay, double period) {
  if (!target.has_call(name)) {
    // A name no operation answers to is a typo in the code, never a state of play: stop in every
    // build, so a release cannot quietly drop the call that a debug run would have caught.
    log_info("[engine] ERROR: " + std::string(target.type_name()) + " has no operation named \"" + std::string(name) +
             "\" to call by name");
    std::fprintf(stderr, "fatal: unknown call name \"%.*s\"\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  if (delay < 0) delay = 0;
  // A repeating call with no period would run every frame forever; one frame is the floor.
  if (period >= 0 && period < 1e-4) period = 1e-4;
  calls_.push_back({Ref<Component>(&target), std::string(name), time_ + delay, period, next_call_seq_++});
}

void Engine::cancel_calls(const Component& target, std::string_view name) {
  uint64_t id = target.instance_id();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const PendingCall& c) {
                                return c.target.id() == id && (name.empty() || c.name == name);
                              }),
               calls_.end());
}

bool Engine::has_pending_call(const Component& target, std::string_view name) const {
  for (auto& c : calls_)
    if (!c.spent && c.target.id() == target.instance_id() && (name.empty() || c.name == name)) return true;
  return false;
}

std::size_t Engine::pending_call_count() const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [](const PendingCall& c) { return !c.spent; }));
}

void Engine::run_calls() {
  // Calls scheduled during this processing (delay 0 included) wait for the next one.
  uint64_t limit = next_call_seq_;
  due_.clear();
  for (auto& c : calls_)
    if (c.seq < limit && c.due <= time_ + kTimeEpsilon) due_.push_back({c.due, c.seq});
  std::sort(due_.begin(), due_.end(), [](auto& a, auto& b) {
    // Same moment: in the order scheduled. The epsilon keeps float noise from reordering them.
    if (std::abs(a.first - b.first) > kTimeEpsilon) return a.first < b.first;
    return a.second < b.second;
  });
  // A call that has run is only marked here and dropped after the walk: a hundred posts checking
  // at once must not shift the list a hundred times.
  const std::size_t count = due_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const uint64_t seq = due_[i].second;
    auto it = std::lower_bound(calls_.begin(), calls_.end(), seq,
                               [](const PendingCall& c, uint64_t s) { return c.seq < s; });
    if (it == calls_.end() || it->seq != seq || it->spent) continue;  // cancelled by an earlier call
    Component* target = it->target.get();
    if (!target || target->destroy_pending()) {
      it->spent = true;
      continue;
    }
    if (it->period >= 0) it->due += it->period;
    else it->spent = true;
    std::string name = it->name;  // the call may cancel, and so free, its own entry
    did_work_ = true;
    target->call_by_name(name);
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const PendingCall& c) { return c.spent || !c.target; }),
               calls_.end());
  if (!posted_.empty()) {
    did_work_ = true;
    auto tasks = std::move(posted_);
    posted_.clear();
    for (auto& t : tasks) t();
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::start_routine(Component& host, Routine routine, Object* owner) {
  if (!routine) return {};
  if (!host.game_object().active_in_hierarchy() || host.destroy_pending()) {
    log_info("[engine] a routine cannot start on " + host.game_object().name + ": its object is switched off");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = next_routine_id_++;
  entry->host = Ref<Component>(&host);
  entry->owner = Ref<Object>(owner);
  entry->tied = owner != nullptr;
  entry->handle = routine.release();
  RoutineEntry* e = entry.get();
  routines_[e->id] = std::move(entry);
  RoutineHandle handle{e->id, host.instance_id()};
  // The first step runs inside this call.
  e->running = true;
  e->handle.resume();
  e->running = false;
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return handle;
  if (e->stopped || e->handle.done()) {
    e->handle.destroy();
    routines_.erase(it);
    return handle;
  }
  auto& p = e->handle.promise();
  e->resume_frame = frame_ + 1;
  e->resume_time = p.wait == WaitKind::Seconds ? time_ + p.seconds : time_;
  return handle;
}

void Engine::stop_routine(RoutineHandle handle) {
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return;
  if (it->second->host.id() != handle.host) {
    // Ids are never reused, so only a handle made up by hand gets here.
    log_info("[engine] ERROR: a routine handle names host " + std::to_string(handle.host) +
             " but its routine is hosted by " + std::to_string(it->second->host.id()) + "; not stopped");
    return;
  }
  RoutineEntry* e = it->second.get();
  if (e->running) {
    e->stopped = true;  // destroyed once its current step returns
    return;
  }
  e->handle.destroy();
  routines_.erase(it);
}

void Engine::stop_all_routines(const Component& host) {
  std::vector<uint64_t> ids;
  for (auto& [id, e] : routines_)
    if (e->host.id() == host.instance_id()) ids.push_back(id);
  for (uint64_t id : ids) stop_routine(RoutineHandle{id, host.instance_id()});
}

bool Engine::routine_running(RoutineHandle handle) const {
  auto it = routines_.find(handle.id);
  // One whose owner is gone is as good as ended, though the scheduler frees it only on its next pass.
  return it != routines_.end() && !it->second->stopped && (!it->second->tied || it->second->owner);
}

std::size_t Engine::routine_count() const {
  std::size_t n = 0;
  for (auto& [id, e] : routines_)
    if (!e->stopped) ++n;
  return n;
}

void Engine::run_routines() {
  uint64_t limit = next_routine_id_;
  std::vector<uint64_t> ids;
  for (auto& [id, e] : routines_)
    if (id < limit) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    RoutineEntry* e = it->second.get();
    Component* host = e->host.get();
    if (!host || host->destroy_pending() || !host->game_object().active_in_hierarchy() || (e->tied && !e->owner)) {
      e->handle.destroy();
      routines_.erase(it);
      continue;
    }
    if (e->stopped || frame_ < e->resume_frame || time_ + kTimeEpsilon < e->resume_time) continue;
    did_work_ = true;
    e->running = true;
    e->handle.resume();
    e->running = false;
    it = routines_.find(id);
    if (it == routines_.end()) continue;
    if (e->stopped || e->handle.done()) {
      e->handle.destroy();
      routines_.erase(it);
      continue;
    }
    auto& p = e->handle.promise();
    e->resume_frame = frame_ + 1;
    e->resume_time = p.wait == WaitKind::Seconds ? time_ + p.seconds : time_;
  }
}

}  // namespace engine
