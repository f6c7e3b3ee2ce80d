// The engine's built-in meshes (a unit box and quad, a sphere of diameter 1, a capsule and a
// cylinder of height 2 and diameter 1 standing on y), drawn as shapes the fragment shader traces
// inside a box around each one (a round one seen through an orthographic camera: inside the
// rectangle round its outline): a few triangles per object whatever its roundness, exact
// silhouettes at any size, and a soft edge one pixel wide instead of multisampling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {
class MeshRenderer;
}

namespace engine::sdl_gl {

// What the solid pass needs of the camera.
struct SolidView {
  const float* view_proj = nullptr;  // column-major 4x4
  Vec3 position, forward;
  Vec3 right{1, 0, 0}, up{0, 1, 0};  // the screen's x and y in the world
  bool orthographic = true;
  float world_per_pixel = 0;  // 0: unknown (perspective); edges then get no extra room
};

class Solids {
 public:
  // Needs a current GL ES 3.0 context.
  static std::unique_ptr<Solids> create(std::string* error);
  ~Solids();
  Solids(const Solids&) = delete;
  Solids& operator=(const Solids&) = delete;

  // Queues a mesh for this frame's draw, seen from `eye` looking along `forward`.
  void add(const MeshRenderer& mr, Vec3 eye, Vec3 forward);
  // Puts what was queued in drawing order (opaque ones, then translucent ones, each kind of shape
  // far to near) and returns how many there are.
  std::size_t prepare(const SolidView& view);
  // Draws the prepared objects [begin, end) in drawing order. Returns the number of draw calls.
  int draw(std::size_t begin, std::size_t end);
  // Flushes after each program's share of a draw. A software rasteriser's threads start on a
  // frame only once it is flushed; handed each share as it is queued, they shade it while this
  // thread sets up the next, which took a quarter off a busy board's frame. A GPU needs no such nudge.
  void flush_each_share(bool on) { flush_each_share_ = on; }
  // On (the default), a sphere, capsule or cylinder under an orthographic view is drawn as the
  // rectangle round its outline (see prepare()); off, in its box like every other shape.
  void outline_rectangles(bool on) { outline_rectangles_ = on; }
  // Ends the frame: forgets what was queued, remembering it to compare the next frame with.
  void finish();

  // A picture of the first objects in drawing order can stand in for drawing them again while
  // they, and the view, stay exactly as they were; these say how far that holds.
  // How many leading objects (with the view) are the same in this frame and the two before it.
  std::size_t still() const;
  // Remembers this frame's first n objects as the ones a kept picture shows.
  void keep(std::size_t n);
  // How many objects the kept picture shows, if this frame starts with exactly those (else 0).
  std::size_t kept_valid() const;

 private:
  Solids() = default;
  static constexpr int kFamilies = 3;
  struct Program {
    unsigned id = 0;
    int view_proj = -1, cam_pos = -1, cam_forward = -1, ortho = -1, outlines = -1, pixel = -1, light = -1, ambient = -1;
  };
  static constexpr int kFloats = 20;
  struct Instance {
    float depth;
    float data[kFloats];
  };
  // A run of prepared objects that one program draws.
  struct Group {
    int family;
    bool opaque;
    std::size_t begin, end;
  };
  // What the picture depends on besides the objects: the view.
  struct ViewKey {
    float values[25] = {};
    bool operator==(const ViewKey& o) const;
  };
  // One frame's objects in drawing order, with its view.
  struct Sequence {
    ViewKey view;
    std::vector<float> data;  // kFloats per object
    std::size_t size() const { return data.size() / kFloats; }
  };
  static std::size_t common_prefix(const Sequence& a, const Sequence& b);

  static constexpr int kVertexFloats = 3 + kFloats;  // a box corner, then its object's data
  Program programs_[kFamilies];
  float corners[8][3];
  uint8_t faces[36];
  unsigned vao_ = 0, indices_ = 0, vertices_ = 0;
  std::vector<float> expanded_;
  std::vector<unsigned> index_;
  std::vector<std::size_t> first_index_;  // where each prepared object's faces start in index_
  std::vector<Instance> opaque_[kFamilies], translucent_[kFamilies];
  std::vector<Group> groups_;
  SolidView view_;
  bool flush_each_share_ = false;
  bool outline_rectangles_ = true;
  bool outlined_ = false;  // what the prepared frame does
  Sequence now_, last_, before_last_, kept_;
};

}  // namespace engine::sdl_gl
