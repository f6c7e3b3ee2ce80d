// The render model: data that a backend draws. Cameras, materials, meshes made by code, polylines,
// sprites, a named-state animator and particle emitters. Nothing here talks to a graphics API.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

struct Material {
  std::string name;
  Color color;
  bool unlit = false;  // lines, sparks and number glyphs ignore lighting
};
using MaterialRef = std::shared_ptr<const Material>;
inline MaterialRef make_material(std::string name, Color c, bool unlit = false) {
  return std::make_shared<Material>(Material{std::move(name), c, unlit});
}

// Sprites are drawn procedurally by the backend from their kind; sliced sprites carry a border
// (left, bottom, right, top) in sprite pixels.
// RoundedHole is the outside of a rounded rectangle: its corners are filled and its middle is
// see-through, so a tint with one laid over a control leaves a rounded window onto it.
enum class SpriteShape { Rect, RoundedRect, Circle, Ring, Hand, HandPressed, SoundOn, SoundOff, VibrateOn, VibrateOff, Coin, Gem, Star, Arrow, Restart, Crown, Gear, RoundedHole };
struct Sprite {
  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  Vec2 size{100, 100};
  float border[4] = {0, 0, 0, 0};
  float pixels_per_unit = 100;
};
using SpriteRef = std::shared_ptr<const Sprite>;
inline SpriteRef make_sprite(std::string name, SpriteShape shape, Vec2 size = {100, 100}, float border = 0) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->shape = shape;
  s->size = size;
  for (float& b : s->border) b = border;
  return s;
}

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographic_size = 5;  // half the view height in world units, before the zoom
  // The scene's framing on top of the size the game asks for: the view shows orthographic_size /
  // zoom world units above and below its centre, so a scene can fit its content to any window
  // while the game keeps setting its own sizes.
  float zoom = 1;
  float field_of_view = 60;     // perspective cameras, degrees
  Color background = Color::rgb(0x20252e);
  float near_clip = 0.01f, far_clip = 100;
  void describe_look(LookDigest& d) const override;

  float aspect() const;
  // Half the shown height in world units (orthographic cameras): orthographic_size / zoom.
  float view_half_height() const;
  // Screen pixels from the bottom-left corner; z is the depth along the camera's forward axis.
  Vec3 world_to_screen(Vec3 world) const;
  Ray screen_point_to_ray(Vec2 screen) const;
  Vec2 screen_size() const;
  std::string_view type_name() const override { return "Camera"; }
};

enum class MeshKind { Box, Capsule, Cylinder, Sphere, Quad };

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  MaterialRef material;
  int sorting_order = 0;
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "MeshRenderer"; }
};

class LineRenderer : public Component {
 public:
  MaterialRef material;
  float width = 0.1f;
  int sorting_order = 0;
  bool world_space = true;
  void set_position_count(int n) { points_.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
  int position_count() const { return static_cast<int>(points_.size()); }
  void set_positions(const std::vector<Vec3>& pts);
  void set_position(int i, Vec3 p) { if (i >= 0 && i < position_count()) points_[i] = p; }
  Vec3 position(int i) const { return points_.at(static_cast<std::size_t>(i)); }
  const std::vector<Vec3>& positions() const { return points_; }
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "LineRenderer"; }

 private:
  std::vector<Vec3> points_;
};

class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color;
  Vec2 size{1, 1};  // world units
  // Rounded-rectangle sprites: the corners' radius in world units (0: the shape's own rounding).
  float corner_radius = 0;
  int sorting_order = 0;
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "SpriteRenderer"; }
};

// Named states, each a short procedural animation defined by the scene builder.
class Animator : public Component {
 public:
  struct State {
    float duration = 1;
    std::function<void(GameObject&, float t)> apply;  // t from 0 to 1
  };
  void add_state(std::string name, State s) { states_[std::move(name)] = std::move(s); }
  bool play(std::string_view state);
  const std::string& current_state() const { return current_; }
  int play_count() const { return plays_; }
  void on_update() override;
  std::string_view type_name() const override { return "Animator"; }

 private:
  std::map<std::string, State, std::less<>> states_;
  std::string current_;
  float elapsed_ = 0;
  bool running_ = false;
  int plays_ = 0;
};

// Leaves short-lived sparks behind its object while it is switched on.
class ParticleEmitter : public Component {
 public:
  struct Spark {
    Vec3 position;
    Vec3 velocity;
    float age = 0, life = 0.4f;
  };
  float rate = 60;        // sparks per second
  float life = 0.45f;     // seconds
  float size = 0.18f;     // world units
  float spread = 0.6f;    // initial speed, world units per second
  MaterialRef material;
  const std::vector<Spark>& sparks() const { return sparks_; }
  // `count` sparks at once from where the emitter stands, `speed` times its spread, besides the
  // steady ones `rate` leaves (a burst from an emitter at rate 0 dies away and leaves it still).
  void burst(int count, float speed = 1);
  void describe_look(LookDigest& d) const override;
  void on_update() override;
  void on_disable() override { sparks_.clear(); carry_ = 0; }
  std::string_view type_name() const override { return "ParticleEmitter"; }

 private:
  float next(float lo, float hi);
  void add_spark(float speed);

  std::vector<Spark> sparks_;
  float carry_ = 0;
  uint32_t rng_state_ = 12345;
};

// Debug drawing: boxes and lines in world space, shown by a window backend when guides are on.
class Guides {
 public:
  struct Box { Bounds bounds; Color color; bool wire = true; };
  struct Line { Vec3 a, b; Color color; };
  void wire_cube(Vec3 center, Vec3 size, Color c) { boxes.push_back({{center, size}, c, true}); }
  void line(Vec3 a, Vec3 b, Color c) { lines.push_back({a, b, c}); }
  std::vector<Box> boxes;
  std::vector<Line> lines;
};

}  // namespace engine
