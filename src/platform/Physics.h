// Box colliders and the physics queries the game asks: overlap of an unrotated box and a ray cast.
// Queries return colliders in creation order (the order their components were added), triggers
// included. A box with a negative extent touches nothing. Contact-begin hooks fire for pairs in
// which at least one side has a physics body.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Scene;

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layer_bit(int layer) { return 1u << layer; }

class Collider : public Component {
 public:
  Vec3 center{};         // local
  Vec3 size{1, 1, 1};    // local
  bool is_trigger = false;
  Bounds world_bounds() const;  // axis-aligned box around the rotated, scaled collider
  void on_create() override;
  void on_destroy() override;
  std::string_view type_name() const override { return "BoxCollider"; }

 private:
  bool registered_ = false;
};
using BoxCollider = Collider;

class Collider2D : public Component {
 public:
  Vec2 offset{};
  Vec2 size{1, 1};
  bool is_trigger = false;
  // Rectangle in the x-y plane of the world: min and max corners.
  std::pair<Vec2, Vec2> world_rect() const;
  void on_create() override;
  void on_destroy() override;
  std::string_view type_name() const override { return "BoxCollider2D"; }

 private:
  bool registered_ = false;
};
using BoxCollider2D = Collider2D;

// Default physics bodies: they only make their object take part in contact detection.
class Rigidbody : public Component {
 public:
  std::string_view type_name() const override { return "Rigidbody"; }
};
class Rigidbody2D : public Component {
 public:
  std::string_view type_name() const override { return "Rigidbody2D"; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{};
  float distance = 0;
};

std::vector<Collider*> overlap_box(Scene& scene, Vec3 center, Vec3 half_extents, LayerMask mask = kAllLayers);
std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float max_distance, LayerMask mask = kAllLayers);
bool boxes_touch(const Bounds& a, const Bounds& b);

// Keeps the set of touching pairs between frames and reports the pairs that began touching.
class ContactTracker {
 public:
  void update(Scene& scene);
  void clear() { pairs_.clear(); pairs2d_.clear(); }

 private:
  std::set<std::pair<uint64_t, uint64_t>> pairs_, pairs2d_;
};

}  // namespace engine
