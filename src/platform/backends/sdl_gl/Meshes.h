// The engine's built-in meshes, made by code in the sizes level designers expect: a unit box and
// quad, a sphere of diameter 1, and a capsule and cylinder of height 2 and diameter 1 standing on y.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Render.h"

namespace engine::sdl_gl {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

// Indexed triangles: shared vertices matter on a software rasteriser, where every vertex of
// several hundred pins is shaded on the CPU each frame.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};
// `detail` 1 is for meshes seen large; 0 has about a third of the vertices, for the many small
// pins and post heads that cover a few dozen pixels each.
MeshData build_mesh(MeshKind kind, int detail = 1);

}  // namespace engine::sdl_gl
