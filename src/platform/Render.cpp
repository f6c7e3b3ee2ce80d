// Camera projection and the small per-frame behaviours of the render model.
#include "platform/Render.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LookDigest.h"

namespace engine {

// Turns world points into screen pixels and pixels into rays, moves animations and sparks forward,
// and reports drawn state to a LookDigest. Both projections take the screen size from engine() and
// the camera's axes from its transform. Animator and ParticleEmitter advance by delta_time in
// on_update and call keep_animating while they have something to show. A newly drawn field must
// also be added to its describe_look.
Vec2 Camera::screen_size() const { return engine().screen_size(); }

float Camera::aspect() const {
  Vec2 s = screen_size();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

// Size 5 at zoom 2 gives 2.5. Tiny zooms are floored and a size of zero or less gives 1, so
// callers can divide by the result.
float Camera::view_half_height() const {
  float h = orthographic_size / (zoom > 1e-6f ? zoom : 1e-6f);
  return h > 0 ? h : 1;
}

Vec3 Camera::world_to_screen(Vec3 world) const {
  Vec2 screen = screen_size();
  const Transform& t = transform();
  Vec3 rel = world - t.position();
  Vec3 r = t.right(), u = t.up(), f = t.forward();
  float depth = dot(rel, f);
  if (orthographic) {
    float ppu = screen.y / (2 * view_half_height());
    return {screen.x * 0.5f + dot(rel, r) * ppu, screen.y * 0.5f + dot(rel, u) * ppu, depth};
  }
  float half_h = std::tan(field_of_view * 0.5f * kDegToRad);
  // With a 90 degree view half_h is 1, so a point 5 up at depth 10 gets ny 0.5, three quarters up
  // the screen. Behind the camera d stays negative and the point lands mirrored; the returned
  // depth tells.
  float d = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
  float nx = dot(rel, r) / (d * half_h * aspect());
  float ny = dot(rel, u) / (d * half_h);
  return {screen.x * 0.5f * (1 + nx), screen.y * 0.5f * (1 + ny), depth};
}

Ray Camera::screen_point_to_ray(Vec2 p) const {
  Vec2 screen = screen_size();
  const Transform& t = transform();
  Vec3 r = t.right(), u = t.up(), f = t.forward();
  if (orthographic) {
    float upp = (2 * view_half_height()) / (screen.y > 0 ? screen.y : 1);
    Vec3 origin = t.position() + r * ((p.x - screen.x * 0.5f) * upp) + u * ((p.y - screen.y * 0.5f) * upp);
    // Orthographic rays are parallel: the pixel shifts the origin and the direction stays forward.
    return {origin + f * near_clip, f};
  }
  float half_h = std::tan(field_of_view * 0.5f * kDegToRad);
  float nx = (p.x / screen.x) * 2 - 1, ny = (p.y / screen.y) * 2 - 1;
  Vec3 dir = normalized(f + r * (nx * half_h * aspect()) + u * (ny * half_h));
  return {t.position(), dir};
}

// Fills existing points only: extra input is dropped and leftover points keep their place, so
// set_position_count comes first.
void LineRenderer::set_positions(const std::vector<Vec3>& pts) {
  for (std::size_t i = 0; i < pts.size() && i < points_.size(); ++i) points_[i] = pts[i];
}

bool Animator::play(std::string_view state) {
  auto it = states_.find(state);
  // An unknown name leaves the running state untouched.
  if (it == states_.end()) return false;
  current_ = it->first;
  elapsed_ = 0;
  running_ = true;
  ++plays_;
  if (it->second.apply) it->second.apply(game_object(), 0);
  return true;
}

void Animator::on_update() {
  if (!running_) return;
  auto it = states_.find(current_);
  if (it == states_.end()) { running_ = false; return; }
  engine().keep_animating();
  elapsed_ += engine().delta_time();
  float d = it->second.duration > 0 ? it->second.duration : 1e-6f;
  // Capped so that the last call gets exactly 1: with duration 0.5 and 0.2 s frames, t runs 0.4,
  // 0.8, 1.
  float t = std::min(1.0f, elapsed_ / d);
  if (it->second.apply) it->second.apply(game_object(), t);
  if (t >= 1) running_ = false;
}

// Sparks draw from their own generator so that visuals never shift the game's random sequence.
float ParticleEmitter::next(float lo, float hi) {
  // Unsigned arithmetic wraps at 32 bits; the upper 24 bits fit a float exactly and give a
  // fraction below 1.
  rng_state_ = rng_state_ * 1664525u + 1013904223u;
  return lo + (hi - lo) * static_cast<float>(rng_state_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::add_spark(float speed) {
  // The upward part is at least 0.2, so the vector is never zero when normalised.
  Vec3 v{next(-1, 1), next(0.2f, 1), next(-1, 1)};
  sparks_.push_back({transform().position(), normalized(v) * (spread * speed), 0, life * next(0.6f, 1.0f)});
}

void ParticleEmitter::burst(int count, float speed) {
  for (int i = 0; i < count; ++i) add_spark(speed);
  engine().keep_animating();
}

void ParticleEmitter::on_update() {
  // Switched on, it leaves sparks every frame; switched off it is not updated and shows none.
  if (rate > 0 || !sparks_.empty()) engine().keep_animating();
  float dt = engine().delta_time();
  for (auto& s : sparks_) {
    s.age += dt;
    s.position += s.velocity * dt;
  }
  std::erase_if(sparks_, [](const Spark& s) { return s.age >= s.life; });
  // The remainder carries over: rate 60 with 0.025 s frames adds 1.5, so one spark now and two
  // next frame. New sparks come after the ageing above and start at age 0.
  carry_ += rate * dt;
  while (carry_ >= 1) {
    carry_ -= 1;
    add_spark(1);
  }
}

// ---------------------------------------------------------------- looks
// Every field a front end reads to draw these, beyond placement and activity.

namespace {
void describe(LookDigest& d, const MaterialRef& m) {
  d.add(m);
  if (m) d.add(m->color).add(m->unlit);
}
void describe(LookDigest& d, const SpriteRef& s) {
  d.add(s);
  if (s) d.add(s->shape).add(s->size).add(s->border).add(s->pixels_per_unit);
}
}  // namespace

void Camera::describe_look(LookDigest& d) const {
  d.add(orthographic).add(orthographic_size).add(zoom).add(field_of_view).add(background).add(near_clip).add(far_clip);
}

void MeshRenderer::describe_look(LookDigest& d) const {
  d.add(mesh).add(sorting_order);
  describe(d, material);
}

void LineRenderer::describe_look(LookDigest& d) const {
  describe(d, material);
  d.add(width).add(sorting_order).add(world_space).add(points_.size());
  for (const Vec3& p : points_) d.add(p);
}

void SpriteRenderer::describe_look(LookDigest& d) const {
  describe(d, sprite);
  d.add(color).add(size).add(corner_radius).add(sorting_order);
}

void ParticleEmitter::describe_look(LookDigest& d) const {
  d.add(size).add(sparks_.size());
  describe(d, material);
  // Velocity is left out because it shows only through the position.
  for (const Spark& s : sparks_) d.add(s.position).add(s.age).add(s.life);
}

}  // namespace engine
