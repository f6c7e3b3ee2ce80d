// Transforms and scene objects: placement arithmetic, switching on and off, attaching components.
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/CacheCheck.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace engine {

// Works out world placement and activity by climbing parent links, and keeps world positions and
// activity against the scene's two clocks. A cached position holds until this object's move stamp
// or an ancestor's change stamp is newer; activity holds while the hierarchy count stands still.
// Reparenting, switching and attaching advance the hierarchy clock before they notify the scene or
// the component, so callbacks do not read activity cached before the change.
std::uint64_t Transform::world_changed_at() const {
  std::uint64_t newest = changed_at_;
  for (GameObject* p = parent_; p; p = p->transform().parent_) newest = std::max(newest, p->transform().changed_at_);
  return newest;
}

Vec3 Transform::position() const {
  if (!parent_) return local_position_;
  const std::uint64_t changed = std::max(moved_at_, parent_->transform().world_changed_at());
  // Cached at clock 40, a parent's change stamped 41 forces a new calculation, while this object's
  // own turn leaves moved_at_ alone and the value stays good.
  if (world_position_at_ != 0 && world_position_at_ >= changed) {
    if constexpr (kCheckCaches)
      if (!same_bits(world_position_, parent_->transform().transform_point(local_position_)))
        cache_mismatch("world position", "of " + owner_.name);
    return world_position_;
  }
  world_position_ = parent_->transform().transform_point(local_position_);
  world_position_at_ = clocks_.placement;
  return world_position_;
}

void Transform::set_position(Vec3 world) {
  set_local_position(parent_ ? parent_->transform().inverse_transform_point(world) : world);
}

Quat Transform::rotation() const {
  if (!parent_) return local_rotation_;
  return (parent_->transform().rotation() * local_rotation_).normalized();
}

void Transform::set_rotation(Quat world) {
  set_rotation_exactly(parent_ ? (parent_->transform().rotation().inverse() * world).normalized() : world.normalized());
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (GameObject* p = parent_; p; p = p->transform().parent_) s = engine::scale(s, p->transform().local_scale_);
  return s;
}

Vec3 Transform::transform_point(Vec3 local) const {
  Vec3 p = local_rotation_ * engine::scale(local, local_scale_) + local_position_;
  return parent_ ? parent_->transform().transform_point(p) : p;
}

// The parents are undone first, from the root down, then this offset, rotation and scale:
// unrotated at offset 1 with scale 2, world 5 gives (5 - 1) / 2 = 2. An axis scaled to nearly zero
// gives 0 instead of dividing.
Vec3 Transform::inverse_transform_point(Vec3 world) const {
  Vec3 p = parent_ ? parent_->transform().inverse_transform_point(world) : world;
  p = local_rotation_.inverse() * (p - local_position_);
  auto safe = [](float v, float s) { return std::fabs(s) > 1e-9f ? v / s : 0.0f; };
  return {safe(p.x, local_scale_.x), safe(p.y, local_scale_.y), safe(p.z, local_scale_.z)};
}

void Transform::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  // World values are read before parent_ changes, since they are computed through it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  bool was_active = owner_.active_in_hierarchy();
  Scene& scene = owner_.scene();
  if (parent_) {
    auto& kids = parent_->transform().children_;
    kids.erase(std::remove(kids.begin(), kids.end(), &owner_), kids.end());
  } else {
    scene.remove_root(&owner_);
  }
  parent_ = parent;
  // Without a fresh moved_at_, a position cached under the old parent could pass as current when
  // the new parent's stamps are older.
  moved_at_ = clocks_.next_placement_stamp();
  clocks_.hierarchy_changed();
  if (parent_) parent_->transform().children_.push_back(&owner_);
  else scene.add_root(&owner_);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = parent_ ? parent_->transform().lossy_scale() : Vec3::one();
    auto safe = [](float v, float s) { return std::fabs(s) > 1e-9f ? v / s : v; };
    local_scale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
  }
  // local_scale_ was assigned directly above, without its setter, so the change is stamped here.
  touch();
  if (was_active != owner_.active_in_hierarchy()) scene.on_active_changed(owner_, was_active);
}

GameObject::GameObject(Scene& scene, std::string name_)
    : name(std::move(name_)), scene_(scene), transform_(*this, scene.clocks()) {}

GameObject::~GameObject() = default;

bool GameObject::active_in_hierarchy() const {
  const std::uint64_t now = clocks().hierarchy;
  if (active_known_at_ != now) {
    active_known_ = work_out_active();
    active_known_at_ = now;
  }
  if constexpr (kCheckCaches) {
    bool active = true;
    for (const GameObject* o = this; o && active; o = o->transform_.parent()) active = o->active_;
    if (active != active_known_) cache_mismatch("active_in_hierarchy", "of " + name);
  }
  return active_known_;
}

bool GameObject::work_out_active() const {
  if (!active_) return false;
  const GameObject* p = transform_.parent();
  return !p || p->active_in_hierarchy();
}

void GameObject::set_active(bool on) {
  if (active_ == on) return;
  bool was = active_in_hierarchy();
  const std::uint64_t before = clocks().hierarchy;
  active_ = on;
  clocks().hierarchy_changed();
  scene_.carry_walks(*this, before);
  // Under an inactive parent the switch flips but both readings are false, so the scene is not
  // told.
  if (was != active_in_hierarchy()) scene_.on_active_changed(*this, was);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  clocks().hierarchy_changed();
  // Outside a build the new component comes alive at once, like one added by code at run time.
  if (!scene_.building() && active_in_hierarchy()) {
    raw->created_ = true;
    raw->on_create();
    // on_create may itself disable or destroy the component or switch the object off, so on_enable
    // runs only if none of that happened.
    if (raw->enabled_ && !raw->destroy_pending_ && active_in_hierarchy()) raw->on_enable();
  }
}

}  // namespace engine
