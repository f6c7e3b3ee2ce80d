// Box colliders and the physics queries the game asks: overlap of an unrotated box and a ray cast.
// Queries return colliders in the order they came alive: the order in which their creation hooks
// ran, so a collider built switched off joins the order when its object is first switched on (a
// board switched on at the start of a level comes after the posts of the level built before it).
// Triggers are included. A box with a negative extent touches nothing. Contact-begin hooks fire
// for pairs in which at least one side has a physics body.
//
// World boxes are kept, not recomputed: each collider remembers its box with the placement clock
// it was made at (see Transform), and box queries look only at the live colliders filed in the
// cells of a uniform grid over the x-z plane that the query box covers. The boxes a query touches
// are kept too, per query box, until anything filed moves or comes or goes: a board's posts ask
// the same boxes again and again while nothing they could touch has changed.
#pragma once

#include <cstdint>
#include <optional>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Scene;
struct SceneClocks;

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layer_bit(int layer) { return 1u << layer; }

class Collider : public Component {
 public:
  // The box in the object's own space.
  Vec3 center() const { return center_; }
  void set_center(Vec3 c);
  Vec3 size() const { return size_; }
  void set_size(Vec3 s);
  bool is_trigger = false;
  Bounds world_bounds() const;  // axis-aligned box around the rotated, scaled collider
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  std::string_view type_name() const override { return "BoxCollider"; }

 private:
  friend class BoxIndex;
  friend void overlap_box(Scene&, Vec3, Vec3, std::vector<Collider*>&, LayerMask);
  // The world box from the transform as it stands, kept or not.
  Bounds work_out_bounds() const;
  Vec3 center_{};
  Vec3 size_{1, 1, 1};
  std::uint64_t edited_at_ = 0;  // placement stamp of the last change of centre or size
  mutable Bounds bounds_{};
  mutable std::uint64_t bounds_at_ = 0;  // placement clock when bounds_ was made; 0: never
  bool registered_ = false;
  // The box index's bookkeeping: the place in the order of coming alive, the grid cells the
  // collider is filed under (or none), and the last query that looked at it.
  std::uint64_t order_ = 0;
  std::uint64_t filed_at_ = 0;  // placement clock when the cells were worked out
  bool indexed_ = false;
  bool oversized_ = false;
  int cells_[4] = {0, 0, -1, -1};  // x from, z from, x to, z to
  mutable std::uint64_t seen_by_ = 0;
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

// Default physics bodies: they only make their object take part in contact detection. The scene
// counts the ones that came alive (see Scene::bodies), so that contact detection costs nothing
// while there are none at all.
class Rigidbody : public Component {
 public:
  void on_create() override;
  void on_destroy() override;
  std::string_view type_name() const override { return "Rigidbody"; }
};
class Rigidbody2D : public Component {
 public:
  void on_create() override;
  void on_destroy() override;
  std::string_view type_name() const override { return "Rigidbody2D"; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{};
  float distance = 0;
};

// The live colliders of a scene filed by the grid cells their world boxes cover. A collider is
// filed while it is enabled on an active object and refiled lazily, before a query, when its
// placement has changed; one whose box covers too many cells (or no finite box) sits on a list
// that every query looks at.
class BoxIndex {
 public:
  explicit BoxIndex(const SceneClocks& clocks) : clocks_(clocks) {}
  void add(Collider& c);     // the collider came alive: it takes the next place in the order
  void file(Collider& c);    // it may now be found
  void unfile(Collider& c);  // it may no longer be found
  // Appends the filed colliders whose cells meet the box, each once, in their order.
  void candidates(Vec3 lo, Vec3 hi, std::vector<Collider*>& out);
  // Appends the filed colliders on a layer of `mask` whose world boxes touch `box`, in their order.
  void overlapping(const Bounds& box, LayerMask mask, std::vector<Collider*>& out);

 private:
  void gather(Vec3 lo, Vec3 hi, std::vector<Collider*>& out);
  // The filed colliders whose world boxes touch `box`, in their order, whatever their layer or
  // switches: kept while the filing stands still.
  const std::vector<Collider*>& touching(const Bounds& box);
  static void sort_by_order(std::vector<Collider*>& v, std::size_t first);
  void refresh();
  void place(Collider& c);
  void remove_from_cells(Collider& c);
  std::vector<Collider*>& cell(int x, int z);

  const SceneClocks& clocks_;
  std::uint64_t next_order_ = 0;
  std::uint64_t refreshed_at_ = 0;
  std::uint64_t queries_ = 0;
  std::vector<Collider*> filed_;
  std::vector<Collider*> oversized_;
  std::vector<Collider*> scratch_;  // a query's candidates, kept for its capacity
  struct CellKey {
    int x, z;
    bool operator==(const CellKey& o) const { return x == o.x && z == o.z; }
  };
  struct CellHash {
    std::size_t operator()(const CellKey& k) const {
      return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(k.x)) << 32) | std::uint32_t(k.z));
    }
  };
  std::unordered_map<CellKey, std::vector<Collider*>, CellHash> cells_;
  // Moves on whenever a collider is filed, unfiled or filed again: the kept answers below are
  // good while it stands still.
  std::uint64_t filing_ = 0;
  std::uint64_t answers_at_ = 0;
  struct BoxKey {
    std::uint32_t bits[6];  // the query box's centre and size, bit for bit
    bool operator==(const BoxKey& o) const;
  };
  struct BoxHash {
    std::size_t operator()(const BoxKey& k) const;
  };
  std::unordered_map<BoxKey, std::vector<Collider*>, BoxHash> answers_;
};

std::vector<Collider*> overlap_box(Scene& scene, Vec3 center, Vec3 half_extents, LayerMask mask = kAllLayers);
// The same answer put into `out` (emptied first), for a caller that asks often and keeps its list.
void overlap_box(Scene& scene, Vec3 center, Vec3 half_extents, std::vector<Collider*>& out, LayerMask mask = kAllLayers);
std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float max_distance, LayerMask mask = kAllLayers);
inline bool boxes_touch(const Bounds& a, const Bounds& b) {
  Vec3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
         bmin.z <= amax.z;
}

// Keeps the set of touching pairs between frames and reports the pairs that began touching.
class ContactTracker {
 public:
  void update(Scene& scene);
  void clear() { pairs_.clear(); pairs2d_.clear(); }

 private:
  std::set<std::pair<uint64_t, uint64_t>> pairs_, pairs2d_;
};

}  // namespace engine
