// The engine's built-in meshes, made by code in the sizes level designers expect: a unit box and
// quad, a sphere of diameter 1, and a capsule and cylinder of height 2 and diameter 1 standing on y.
#pragma once

#include <vector>

#include "platform/Render.h"

namespace engine::sdl_gl {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

// Triangle list.
std::vector<MeshVertex> build_mesh(MeshKind kind);

}  // namespace engine::sdl_gl
