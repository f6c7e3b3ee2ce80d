// Box queries and contact detection over the scene's registered colliders, and the grid that
// answers box queries without looking at every collider.
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/CacheCheck.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace engine {

namespace {
// A board cell is one unit; the grid's cells are half that, so a post's small query box meets only
// what lies within half a cell of the post. A power of two keeps the cell arithmetic exact.
constexpr float kCellSize = 0.5f;
// A box over more cells than this along x or z (32 units) goes on the list every query looks at.
constexpr float kMaxCellsPerAxis = 64;
}  // namespace

void Collider::set_center(Vec3 c) {
  center_ = c;
  edited_at_ = game_object().clocks().next_placement_stamp();
}

void Collider::set_size(Vec3 s) {
  size_ = s;
  edited_at_ = game_object().clocks().next_placement_stamp();
}

Bounds Collider::world_bounds() const {
  std::uint64_t changed = std::max(edited_at_, transform().world_changed_at());
  if (bounds_at_ != 0 && bounds_at_ >= changed) {
    if constexpr (kCheckCaches) {
      const Bounds slow = work_out_bounds();
      if (!same_bits(slow.center, bounds_.center) || !same_bits(slow.size, bounds_.size))
        cache_mismatch("collider world box", "of " + game_object().name);
    }
    return bounds_;
  }
  bounds_ = work_out_bounds();
  bounds_at_ = game_object().clocks().placement;
  return bounds_;
}

Bounds Collider::work_out_bounds() const {
  const Transform& t = transform();
  const Vec3 center = center_, size = size_;
  Vec3 half = size * 0.5f;
  Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec3 hi = -lo;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                center.z + ((i & 4) ? half.z : -half.z)};
    Vec3 w = t.transform_point(corner);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  return {(lo + hi) * 0.5f, hi - lo};
}

void Collider::on_create() {
  if (!registered_) {
    scene().register_collider(this);
    scene().box_index().add(*this);
  }
  registered_ = true;
}
void Collider::on_enable() {
  if (registered_) scene().box_index().file(*this);
}
void Collider::on_disable() { scene().box_index().unfile(*this); }
void Collider::on_destroy() {
  scene().box_index().unfile(*this);
  if (registered_) scene().unregister_collider(this);
  registered_ = false;
}

// ---------------------------------------------------------------- the box index

void BoxIndex::add(Collider& c) { c.order_ = ++next_order_; }

void BoxIndex::file(Collider& c) {
  if (c.indexed_) return;
  c.indexed_ = true;
  filed_.push_back(&c);
  place(c);
}

void BoxIndex::unfile(Collider& c) {
  if (!c.indexed_) return;
  remove_from_cells(c);
  filed_.erase(std::remove(filed_.begin(), filed_.end(), &c), filed_.end());
  c.indexed_ = false;
}

std::vector<Collider*>& BoxIndex::cell(int x, int z) { return cells_[CellKey{x, z}]; }

namespace {
// The cells a span of x or z covers, when it is finite and not too long.
bool cell_span(float lo, float hi, int& from, int& to) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > kMaxCellsPerAxis * kCellSize ||
      std::fabs(lo) > 1e6f || std::fabs(hi) > 1e6f)
    return false;
  from = static_cast<int>(std::floor(lo / kCellSize));
  to = static_cast<int>(std::floor(hi / kCellSize));
  return true;
}
}  // namespace

void BoxIndex::place(Collider& c) {
  ++filing_;
  Bounds b = c.world_bounds();
  Vec3 lo = b.min(), hi = b.max();
  int x0, x1, z0, z1;
  c.filed_at_ = clocks_.placement;
  if (!cell_span(lo.x, hi.x, x0, x1) || !cell_span(lo.z, hi.z, z0, z1)) {
    c.oversized_ = true;
    oversized_.push_back(&c);
    return;
  }
  c.oversized_ = false;
  c.cells_[0] = x0, c.cells_[1] = z0, c.cells_[2] = x1, c.cells_[3] = z1;
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) cell(x, z).push_back(&c);
}

void BoxIndex::remove_from_cells(Collider& c) {
  ++filing_;
  if (c.oversized_) {
    oversized_.erase(std::remove(oversized_.begin(), oversized_.end(), &c), oversized_.end());
    c.oversized_ = false;
    return;
  }
  for (int x = c.cells_[0]; x <= c.cells_[2]; ++x)
    for (int z = c.cells_[1]; z <= c.cells_[3]; ++z) {
      auto& v = cell(x, z);
      v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    }
  c.cells_[2] = c.cells_[3] = -1;
  c.cells_[0] = c.cells_[1] = 0;
}

// Refiles whatever moved since the last query; nothing at all when no placement changed.
void BoxIndex::refresh() {
  if (clocks_.placement == refreshed_at_) return;
  for (Collider* c : filed_) {
    std::uint64_t changed = std::max(c->edited_at_, c->transform().world_changed_at());
    if (changed <= c->filed_at_) continue;
    remove_from_cells(*c);
    place(*c);
  }
  refreshed_at_ = clocks_.placement;
}

void BoxIndex::gather(Vec3 lo, Vec3 hi, std::vector<Collider*>& out) {
  refresh();
  ++queries_;
  auto take = [&](Collider* c) {
    if (c->seen_by_ == queries_) return;
    c->seen_by_ = queries_;
    out.push_back(c);
  };
  int x0, x1, z0, z1;
  if (cell_span(lo.x, hi.x, x0, x1) && cell_span(lo.z, hi.z, z0, z1)) {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        auto it = cells_.find(CellKey{x, z});
        if (it != cells_.end())
          for (Collider* c : it->second) take(c);
      }
    for (Collider* c : oversized_) take(c);
  } else {
    for (Collider* c : filed_) take(c);
  }
}

void BoxIndex::sort_by_order(std::vector<Collider*>& v, std::size_t first) {
  std::sort(v.begin() + static_cast<std::ptrdiff_t>(first), v.end(),
            [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
}

namespace {
bool usable(const Collider* c, LayerMask mask) {
  return c->is_active_and_enabled() && (mask & layer_bit(c->game_object().layer)) != 0;
}
}  // namespace

void BoxIndex::candidates(Vec3 lo, Vec3 hi, std::vector<Collider*>& out) {
  const std::size_t first = out.size();
  gather(lo, hi, out);
  sort_by_order(out, first);
}

bool BoxIndex::BoxKey::operator==(const BoxKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }

std::size_t BoxIndex::BoxHash::operator()(const BoxKey& k) const {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

const std::vector<Collider*>& BoxIndex::touching(const Bounds& box) {
  // Moved colliders are filed again first, so an answer kept from before a move is dropped here.
  refresh();
  if (answers_at_ != filing_) {
    answers_.clear();
    answers_at_ = filing_;
  }
  // Bounded, for a caller whose boxes are never the same twice.
  constexpr std::size_t kMaxAnswers = 4096;
  if (answers_.size() >= kMaxAnswers) answers_.clear();
  BoxKey key;
  const float parts[6] = {box.center.x, box.center.y, box.center.z, box.size.x, box.size.y, box.size.z};
  std::memcpy(key.bits, parts, sizeof key.bits);
  auto [it, made] = answers_.try_emplace(key);
  if (made) {
    scratch_.clear();
    gather(box.min(), box.max(), scratch_);
    // The refresh has brought every filed collider's kept box up to the placement clock, so the
    // boxes are read as kept, without asking each transform chain again.
    for (Collider* c : scratch_)
      if (boxes_touch(box, c->bounds_)) it->second.push_back(c);
    sort_by_order(it->second, 0);
  }
  return it->second;
}

void BoxIndex::overlapping(const Bounds& box, LayerMask mask, std::vector<Collider*>& out) {
  // Layers and switches are read at every query: neither moves the filing along. Dropping some
  // of a list in order keeps it in order.
  const std::vector<Collider*>& found = touching(box);
  out.reserve(out.size() + found.size());
  for (Collider* c : found)
    if (usable(c, mask)) out.push_back(c);
}

std::pair<Vec2, Vec2> Collider2D::world_rect() const {
  Vec3 c = transform().transform_point({offset.x, offset.y, 0});
  Vec3 s = transform().lossy_scale();
  Vec2 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
  return {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
}
void Collider2D::on_create() {
  if (!registered_) scene().register_collider(this);
  registered_ = true;
}
void Collider2D::on_destroy() {
  if (registered_) scene().unregister_collider(this);
  registered_ = false;
}

// A body comes alive once, and only what came alive is destroyed with hooks: the counts pair up.
void Rigidbody::on_create() { ++scene().bodies().three_d; }
void Rigidbody::on_destroy() { --scene().bodies().three_d; }
void Rigidbody2D::on_create() { ++scene().bodies().two_d; }
void Rigidbody2D::on_destroy() { --scene().bodies().two_d; }

std::vector<Collider*> overlap_box(Scene& scene, Vec3 center, Vec3 half, LayerMask mask) {
  std::vector<Collider*> out;
  overlap_box(scene, center, half, out, mask);
  return out;
}

void overlap_box(Scene& scene, Vec3 center, Vec3 half, std::vector<Collider*>& out, LayerMask mask) {
  out.clear();
  // A box turned inside out covers no space at all.
  if (half.x < 0 || half.y < 0 || half.z < 0) return;
  Bounds q{center, half * 2.0f};
  scene.box_index().overlapping(q, mask, out);
  if constexpr (kCheckCaches) {
    // Every live collider, in the order they came alive, each box made afresh.
    std::vector<Collider*> slow;
    for (Collider* c : scene.colliders())
      if (usable(c, mask) && boxes_touch(q, c->work_out_bounds())) slow.push_back(c);
    if (slow != out)
      cache_mismatch("box query", "the box at (" + std::to_string(center.x) + ", " + std::to_string(center.y) + ", " +
                                      std::to_string(center.z) + ") found " + std::to_string(out.size()) +
                                      " colliders, the slow way " + std::to_string(slow.size()));
  }
}

std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float max_distance, LayerMask mask) {
  std::optional<RaycastHit> best;
  for (Collider* c : scene.colliders()) {
    if (!usable(c, mask)) continue;
    Bounds b = c->world_bounds();
    Vec3 lo = b.min(), hi = b.max();
    float tmin = 0, tmax = max_distance;
    bool miss = false;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3 && !miss; ++a) {
      if (std::fabs(d[a]) < 1e-9f) {
        if (o[a] < l[a] || o[a] > h[a]) miss = true;
        continue;
      }
      float t1 = (l[a] - o[a]) / d[a], t2 = (h[a] - o[a]) / d[a];
      if (t1 > t2) std::swap(t1, t2);
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
      if (tmin > tmax) miss = true;
    }
    if (miss) continue;
    if (!best || tmin < best->distance) best = RaycastHit{c, ray.at(tmin), tmin};
  }
  return best;
}

namespace {
template <class C>
GameObject* body_object_of(C* c) {
  for (GameObject* o = &c->game_object(); o; o = o->transform().parent()) {
    if constexpr (std::is_same_v<C, Collider>) {
      if (o->template get_component<Rigidbody>()) return o;
    } else {
      if (o->template get_component<Rigidbody2D>()) return o;
    }
  }
  return nullptr;
}

bool rects_touch(std::pair<Vec2, Vec2> a, std::pair<Vec2, Vec2> b) {
  return a.first.x <= b.second.x && b.first.x <= a.second.x && a.first.y <= b.second.y && b.first.y <= a.second.y;
}

// Only pairs with a physics body on at least one side are tested, so a board full of static
// boxes costs one pass when no body is around.
template <class C, class Shape, class Touch, class Notify>
void detect(const std::vector<C*>& all, long bodies, std::set<std::pair<uint64_t, uint64_t>>& pairs, Shape shape,
            Touch touch, Notify notify) {
  struct Entry {
    C* c;
    GameObject* body;
    decltype(shape(static_cast<C*>(nullptr))) s;
  };
  if (bodies == 0) {
    pairs.clear();  // nothing has a body, so nothing can be touching
    return;
  }
  std::vector<Entry> live;
  bool any_body = false;
  for (C* c : all) {
    if (!c->is_active_and_enabled()) continue;
    GameObject* b = body_object_of(c);
    any_body = any_body || b;
    live.push_back({c, b, shape(c)});
  }
  std::set<std::pair<uint64_t, uint64_t>> now;
  std::vector<std::pair<C*, C*>> begun;
  if (any_body) {
    for (std::size_t i = 0; i < live.size(); ++i) {
      for (std::size_t j = i + 1; j < live.size(); ++j) {
        if (!live[i].body && !live[j].body) continue;
        if (live[i].body && live[i].body == live[j].body) continue;
        if (!touch(live[i].s, live[j].s)) continue;
        auto key = std::make_pair(live[i].c->instance_id(), live[j].c->instance_id());
        now.insert(key);
        if (!pairs.count(key)) begun.push_back({live[i].c, live[j].c});
      }
    }
  }
  pairs = std::move(now);
  for (auto& [a, b] : begun) {
    if (!object_alive(a->instance_id()) || !object_alive(b->instance_id())) continue;
    notify(a, b);
  }
}

template <class C>
void notify_side(C* self, C* other, bool trigger) {
  Collision info;
  if constexpr (std::is_same_v<C, Collider>) info.collider = other;
  else info.collider2d = other;
  GameObject* body = body_object_of(other);
  info.body_object = body ? body : &other->game_object();
  std::vector<Component*> comps;
  for (auto& c : self->game_object().components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!object_alive(c->instance_id()) || !c->is_active_and_enabled()) continue;
    if constexpr (std::is_same_v<C, Collider>) {
      if (trigger) c->on_trigger_begin(info);
      else c->on_collision_begin(info);
    } else {
      if (trigger) c->on_trigger_begin_2d(info);
      else c->on_collision_begin_2d(info);
    }
  }
}
}  // namespace

void ContactTracker::update(Scene& scene) {
  detect(scene.colliders(), scene.bodies().three_d, pairs_, [](Collider* c) { return c ? c->world_bounds() : Bounds{}; },
         [](const Bounds& a, const Bounds& b) { return boxes_touch(a, b); },
         [](Collider* a, Collider* b) {
           bool trigger = a->is_trigger || b->is_trigger;
           notify_side(a, b, trigger);
           if (object_alive(b->instance_id()) && object_alive(a->instance_id())) notify_side(b, a, trigger);
         });
  detect(scene.colliders_2d(), scene.bodies().two_d, pairs2d_,
         [](Collider2D* c) { return c ? c->world_rect() : std::pair<Vec2, Vec2>{}; },
         [](const std::pair<Vec2, Vec2>& a, const std::pair<Vec2, Vec2>& b) { return rects_touch(a, b); },
         [](Collider2D* a, Collider2D* b) {
           bool trigger = a->is_trigger || b->is_trigger;
           notify_side(a, b, trigger);
           if (object_alive(b->instance_id()) && object_alive(a->instance_id())) notify_side(b, a, trigger);
         });
}

}  // namespace engine
