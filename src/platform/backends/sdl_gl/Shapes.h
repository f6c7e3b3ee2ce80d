// The procedural sprite shapes (icons, the hand, coins) drawn into one alpha atlas from signed
// distance functions, so they stay smooth at any size the layout asks for; the build draws it
// ahead (Prebaked.h), a build without the baker at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Render.h"

namespace engine::sdl_gl {

struct ShapeAtlas {
  static constexpr int kCell = 256;
  static constexpr int kColumns = 5;  // room for 25 shapes
  static constexpr int kSize = kCell * kColumns;  // square, one byte per pixel (coverage)
  std::vector<uint8_t> pixels;
  // Smaller copies, each half the last, down to 1x1: box-filtered here because generating them
  // on a software rasteriser costs more than the whole atlas.
  std::vector<std::vector<uint8_t>> mips;
  // Texture coordinates of a shape's cell: u0, v0, u1, v1 (v up, matching the atlas upload).
  void uv(SpriteShape shape, float out[4]) const;
};

ShapeAtlas build_shape_atlas();
// The smaller copies of a.pixels, made afresh.
void make_mips(ShapeAtlas& a);

// Signed distance (negative inside) of a shape at p in [-1, 1]^2, y up. Exposed for tests.
float shape_distance(SpriteShape shape, float x, float y);

}  // namespace engine::sdl_gl
