// One loaded scene: the objects it owns, their lifecycle (creation, enabling, start, destruction)
// and the scene-wide searches. Searches return objects in hierarchy order: roots in creation order,
// each walked depth first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/CacheCheck.h"
#include "platform/GameObject.h"

namespace engine {

class Engine;
class Collider;
class Collider2D;
class BoxIndex;
class Button;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }

  // What the scene's caches are kept by (see SceneClocks).
  SceneClocks& clocks() { return clocks_; }
  std::uint64_t hierarchy_clock() const { return clocks_.hierarchy; }
  std::uint64_t placement_clock() const { return clocks_.placement; }

  // New objects made while building (a scene builder or a template) run no hooks until the build
  // ends; objects made outside a build are created at once.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  void begin_build() { ++building_; }
  void end_build(GameObject* root);
  bool building() const { return building_ > 0; }

  // Runs on_create / on_enable for every component of the active part of the subtree that has not
  // been created yet. Inactive objects are created when they are first switched on.
  void awaken(GameObject& root);

  // Both searches by type read the components of the active objects in hierarchy order (see
  // live_components) and remember their answer per type until the hierarchy changes (see
  // hierarchy_clock): what is asked for every frame costs nothing more until then.
  template <class T>
  T* find_object_of_type() {
    Walk& walk = first_of_type_[std::type_index(typeid(T))];
    if (walk.at != clocks_.hierarchy) {
      walk.counts = &is_a<T>;
      T* found = nullptr;
      const auto live = live_components();
      for (Component* c : *live)
        if (T* t = as_a<T>(c); t && !c->destroy_pending()) {
          found = t;
          break;
        }
      walk.found.assign(1, found);
      walk.at = clocks_.hierarchy;
    }
    T* kept = static_cast<T*>(walk.found.front());
    if constexpr (kCheckCaches) {
      T* slow = nullptr;
      for (Component* c : walk_components(false))
        if (T* t = dynamic_cast<T*>(c); t && !c->destroy_pending()) {
          slow = t;
          break;
        }
      if (slow != kept) cache_mismatch("scene search", std::string("the first of ") + typeid(T).name());
    }
    return kept;
  }
  template <class T>
  std::vector<T*> find_objects_of_type() {
    Walk& walk = by_type_[std::type_index(typeid(T))];
    if (walk.at != clocks_.hierarchy) {
      walk.counts = &is_a<T>;
      walk.found.clear();
      const auto live = live_components();
      for (Component* c : *live)
        if (T* t = as_a<T>(c); t && !c->destroy_pending()) walk.found.push_back(t);
      walk.at = clocks_.hierarchy;
    }
    std::vector<T*> out;
    out.reserve(walk.found.size());
    for (void* t : walk.found) out.push_back(static_cast<T*>(t));
    if constexpr (kCheckCaches) {
      std::vector<T*> slow;
      for (Component* c : walk_components(false))
        if (T* t = dynamic_cast<T*>(c); t && !c->destroy_pending()) slow.push_back(t);
      if (slow != out) cache_mismatch("scene search", std::string("all of ") + typeid(T).name());
    }
    return out;
  }
  GameObject* find_with_tag(std::string_view tag);
  std::vector<GameObject*> find_all_with_tag(std::string_view tag);
  GameObject* find(std::string_view name, bool include_inactive = false);

  template <class F>
  void for_each_object(bool include_inactive, F&& fn) {
    auto roots = roots_;
    for (GameObject* r : roots)
      if (!r->visit_depth_first(include_inactive, fn)) return;
  }
  // for_each_object for a visitor that changes no hierarchy and no switch.
  template <class F>
  void look_at_objects(bool include_inactive, F&& fn) {
    for (GameObject* r : roots_)
      if (!r->look_depth_first(include_inactive, fn)) return;
  }
  // Every component in hierarchy order, taken as a snapshot (objects made during a walk wait).
  std::vector<Component*> components_in_order(bool include_inactive = false);
  // components_in_order() of the active objects as a list shared with its caller: made again
  // only after the hierarchy changes, and a caller keeps its list even if that happens while it
  // walks it. While the hierarchy clock stands where it stood when the list was handed out, every
  // component on it is alive and on an active object.
  std::shared_ptr<const std::vector<Component*>> live_components();

  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t object_count() const { return objects_.size(); }

  // Destruction is queued and flushed at the end of the frame.
  void destroy(GameObject& obj, double at_time);
  void destroy(Component& c);
  void flush_destroyed(double now);
  void destroy_all();
  // When the next queued destruction is due: `now` for a component's (they go at the end of the
  // frame), infinity when none is queued.
  double next_destroy_time(double now) const;

  // Collider registry for the physics queries, in the order the colliders came alive.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<Collider2D*>& colliders_2d() const { return colliders2d_; }
  void register_collider(Collider* c) { colliders_.push_back(c); }
  void unregister_collider(Collider* c);
  void register_collider(Collider2D* c) { colliders2d_.push_back(c); }
  void unregister_collider(Collider2D* c);
  BoxIndex& box_index();
  // Physics bodies alive in the scene, by kind.
  struct BodyCounts {
    long three_d = 0;
    long two_d = 0;
  };
  BodyCounts& bodies() { return bodies_; }

  // The button the pointer went down on, until it comes up (see route_pointer_to_ui).
  Ref<Button>& pressed_button() { return pressed_button_; }

 private:
  friend class GameObject;
  friend class Transform;
  void on_active_changed(GameObject& root, bool was_active);
  // Creates and enables the components of the active part of root's subtree that were never
  // created; with enable_created, enables the ones created before as well (root was switched on).
  void bring_alive(GameObject& root, bool enable_created);
  // `root` was just switched on or off, and that alone moved the hierarchy clock on from
  // `before`: a search whose type nothing under root is keeps its answer (see Walk), and the
  // live components are mended rather than walked again.
  void carry_walks(GameObject& root, std::uint64_t before);
  // The same for the list of live components: root's run of it is put in or taken out. False
  // when the list is not as expected, so that it is walked afresh.
  bool splice_live(GameObject& root);
  void destroy_now(GameObject& obj);
  // The components of the (active) objects in hierarchy order, walked afresh: the slow way the
  // kept lists are checked against.
  std::vector<Component*> walk_components(bool include_inactive);
  void remove_root(GameObject* o);
  void add_root(GameObject* o);

  Engine& engine_;
  std::string name_;
  // First in, last out: whatever is torn down after it may still move the clocks on.
  SceneClocks clocks_;
  int building_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  struct PendingDestroy {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<PendingDestroy> pending_objects_;
  std::vector<Ref<Component>> pending_components_;
  std::vector<Collider*> colliders_;
  std::vector<Collider2D*> colliders2d_;
  std::unique_ptr<BoxIndex> box_index_;
  BodyCounts bodies_;
  Ref<Button> pressed_button_;
  // A walk's result and the hierarchy clock it was made at (0: never). A search by type also
  // keeps which components it counts: switching on or off a part of the hierarchy with none of
  // those in it changes nothing that search finds, so its answer is carried over the change (a
  // pooled sound switched on and off at every pop would otherwise walk the scene again).
  struct Walk {
    std::uint64_t at = 0;
    std::vector<void*> found;
    bool (*counts)(const Component&) = nullptr;
  };
  Walk all_in_order_;  // components_in_order with inactive objects
  std::shared_ptr<std::vector<Component*>> live_;
  std::uint64_t live_at_ = 0;
  std::unordered_map<std::type_index, Walk> by_type_;
  std::unordered_map<std::type_index, Walk> first_of_type_;  // found holds one, maybe null
};

}  // namespace engine
