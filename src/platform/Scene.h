// One loaded scene: the objects it owns, their lifecycle (creation, enabling, start, destruction)
// and the scene-wide searches. Searches return objects in hierarchy order: roots in creation order,
// each walked depth first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

class Engine;
class Collider;
class Collider2D;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }

  // New objects made while building (a scene builder or a template) run no hooks until the build
  // ends; objects made outside a build are created at once.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  void begin_build() { ++building_; }
  void end_build(GameObject* root);
  bool building() const { return building_ > 0; }

  // Runs on_create / on_enable for every component of the active part of the subtree that has not
  // been created yet. Inactive objects are created when they are first switched on.
  void awaken(GameObject& root);

  template <class T>
  T* find_object_of_type() {
    T* found = nullptr;
    for_each_object(false, [&](GameObject& o) {
      if (!found) found = o.get_component<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> find_objects_of_type() {
    std::vector<T*> out;
    for_each_object(false, [&](GameObject& o) {
      for (T* t : o.get_components<T>()) out.push_back(t);
      return true;
    });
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
  // Every component in hierarchy order, taken as a snapshot (objects made during a walk wait).
  std::vector<Component*> components_in_order(bool include_inactive = false);

  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t object_count() const { return objects_.size(); }

  // Destruction is queued and flushed at the end of the frame.
  void destroy(GameObject& obj, double at_time);
  void destroy(Component& c);
  void flush_destroyed(double now);
  void destroy_all();

  // Collider registry for the physics queries, in creation order.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<Collider2D*>& colliders_2d() const { return colliders2d_; }
  void register_collider(Collider* c) { colliders_.push_back(c); }
  void unregister_collider(Collider* c);
  void register_collider(Collider2D* c) { colliders2d_.push_back(c); }
  void unregister_collider(Collider2D* c);

 private:
  friend class GameObject;
  friend class Transform;
  void on_active_changed(GameObject& root, bool was_active);
  void destroy_now(GameObject& obj);
  void remove_root(GameObject* o);
  void add_root(GameObject* o);

  Engine& engine_;
  std::string name_;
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
};

}  // namespace engine
