// The engine's built-in meshes (a unit box and quad, a sphere of diameter 1, a capsule and a
// cylinder of height 2 and diameter 1 standing on y), drawn as shapes the fragment shader traces
// inside a box around each one: a dozen triangles per object whatever its roundness, exact
// silhouettes at any size, and a soft edge one pixel wide instead of multisampling.
#pragma once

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

  // Queues a mesh for this frame's draw; `depth` is its distance along the view.
  void add(const MeshRenderer& mr, float depth);
  // Draws what was queued, far to near (opaque ones, then translucent ones), and forgets it.
  // Returns the number of draw calls.
  int draw(const SolidView& view);

 private:
  Solids() = default;
  static constexpr int kFamilies = 3;
  struct Program {
    unsigned id = 0;
    int view_proj = -1, cam_pos = -1, cam_forward = -1, ortho = -1, pixel = -1, light = -1, ambient = -1;
  };
  struct Instance {
    float depth;
    float data[20];
  };
  Program programs_[kFamilies];
  unsigned vao_ = 0, corners_ = 0, indices_ = 0, instances_ = 0;
  std::vector<Instance> opaque_[kFamilies], translucent_[kFamilies];
  std::vector<float> upload_;
};

}  // namespace engine::sdl_gl
