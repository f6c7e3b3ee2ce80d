// Scene objects and their transforms. The scene owns objects; an object owns its components.
// Lookups walk the hierarchy depth first (an object before its children, siblings in order).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class GameObject;
class Scene;

// The two clocks of one scene, which its objects' caches are kept by. Main thread only, like the
// rest; read by the engine's walks once per component per frame, so they are read inline.
struct SceneClocks {
  // Every change of a placement (a transform, a collider's box) takes the next value of this
  // counter. Something cached from placements when it stood at v is stale exactly when a
  // placement it was made from has a newer stamp than v.
  std::uint64_t placement = 0;
  // Moves on whenever the shape of the hierarchy changes: an object made, switched on or off,
  // given another parent or destroyed, a component added or destroyed. What is worked out from
  // the hierarchy alone (an object's activity, the scene's walks) is good while it stands still.
  std::uint64_t hierarchy = 1;
  std::uint64_t next_placement_stamp() { return ++placement; }
  void hierarchy_changed() { ++hierarchy; }
};

// The camera tagged so is the one the engine draws with and points through.
inline constexpr std::string_view kMainCameraTag = "MainCamera";

class Transform {
 public:
  Transform(GameObject& owner, SceneClocks& clocks)
      : owner_(owner), clocks_(clocks), changed_at_(clocks.next_placement_stamp()), moved_at_(changed_at_) {}

  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) {
    if (same_bits(p, local_position_)) return;
    local_position_ = p;
    touch_position();
  }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) { set_rotation_exactly(q.normalized()); }
  Vec3 local_euler() const { return local_rotation_.to_euler(); }
  void set_local_euler(Vec3 e) { set_rotation_exactly(Quat::euler(e)); }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) {
    if (same_bits(s, local_scale_)) return;
    local_scale_ = s;
    touch();
  }

  Vec3 position() const;
  void set_position(Vec3 world);
  Quat rotation() const;
  void set_rotation(Quat world);
  Vec3 euler() const { return rotation().to_euler(); }
  void set_euler(Vec3 e) { set_rotation(Quat::euler(e)); }
  Vec3 lossy_scale() const;

  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  // Turns about the object's own axes.
  void rotate_local(Vec3 axis, float degrees) {
    set_local_rotation(local_rotation_ * Quat::axis_angle(axis, degrees));
  }

  GameObject* parent() const { return parent_; }
  // keep_world: the object keeps its world placement under the new parent.
  void set_parent(GameObject* parent, bool keep_world = true);
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  GameObject& game_object() const { return owner_; }

  // The newest placement stamp of this transform and its parents: the world placement has not
  // changed since the placement clock read at least this.
  std::uint64_t world_changed_at() const;

 private:
  friend class Scene;
  friend class GameObject;
  // A placement set to exactly what it was is no change: a camera rig or a follower that sets its
  // pose every frame leaves the placement clock, and so whatever waits on it, alone.
  template <class T>
  static bool same_bits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
  void set_rotation_exactly(Quat local) {
    if (same_bits(local, local_rotation_)) return;
    local_rotation_ = local;
    touch();
  }
  void touch() { changed_at_ = clocks_.next_placement_stamp(); }
  void touch_position() { moved_at_ = changed_at_ = clocks_.next_placement_stamp(); }
  GameObject& owner_;
  SceneClocks& clocks_;
  std::uint64_t changed_at_;
  // The world position is kept with the placement clock it was worked out at. It depends on the
  // local position and the parents' placements only, so the object's own turning or scaling
  // (a pin spinning on the spot) leaves it good: moved_at_ stamps just the changes it depends on.
  std::uint64_t moved_at_;
  mutable Vec3 world_position_{};
  mutable std::uint64_t world_position_at_ = 0;  // 0: never worked out
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_{1, 1, 1};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
};

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Scene& scene() const { return scene_; }
  SceneClocks& clocks() const { return transform_.clocks_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool active_self() const { return active_; }
  // Kept while the hierarchy clock stands still.
  bool active_in_hierarchy() const;
  void set_active(bool on);
  bool destroy_pending() const { return destroy_pending_; }

  template <class T, class... Args>
  T& add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }

  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = as_a<T>(c.get()); t && !c->destroy_pending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = as_a<T>(c.get()); t && !c->destroy_pending()) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth first; inactive objects (and what lies beneath) are skipped
  // unless include_inactive.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) {
    T* found = nullptr;
    visit_depth_first(include_inactive, [&](GameObject& o) {
      if (!found) found = o.get_component<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) {
    std::vector<T*> out;
    visit_depth_first(include_inactive, [&](GameObject& o) {
      for (T* t : o.get_components<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* get_component_in_parent() {
    for (GameObject* o = this; o; o = o->transform().parent())
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Walks self and descendants; the visitor returns false to stop the whole walk.
  template <class F>
  bool visit_depth_first(bool include_inactive, F&& fn) {
    if (!include_inactive && !active_in_hierarchy()) return true;
    if (!fn(*this)) return false;
    auto kids = transform_.children();
    for (GameObject* k : kids)
      if (!k->visit_depth_first(include_inactive, fn)) return false;
    return true;
  }
  // The same walk for a visitor that changes no hierarchy and no switch (searches, snapshots):
  // it reads the children in place instead of copying them at every object.
  template <class F>
  bool look_depth_first(bool include_inactive, F&& fn) {
    if (!include_inactive && !active_in_hierarchy()) return true;
    if (!fn(*this)) return false;
    for (GameObject* k : transform_.children())
      if (!k->look_depth_first(include_inactive, fn)) return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Component;
  void attach(std::unique_ptr<Component> c);

  bool work_out_active() const;

  Scene& scene_;
  Transform transform_;
  bool active_ = true;
  mutable bool active_known_ = false;
  mutable std::uint64_t active_known_at_ = 0;
  bool destroy_pending_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
