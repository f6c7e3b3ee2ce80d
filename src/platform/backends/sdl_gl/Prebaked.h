// Atlases worked out when the game is built instead of at every start: the glyphs text uses and
// the shape atlas, written into the binary by the build's baker (bake/BakeAtlases.cpp) with the
// very code that would otherwise run at start-up. A build without the baker (the browser's) has
// none of them, and the renderer makes its atlases at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl_gl {

// One glyph as the font keeps it once baked: its place in the atlas and its metrics.
struct PrebakedGlyph {
  uint32_t code;
  uint8_t bold;     // 0 regular face, 1 bold
  uint8_t present;  // 0: the face has no such glyph
  float advance, x0, y0, x1, y1, u0, v0, u1, v1;
};

struct PrebakedFont {
  uint64_t fingerprint = 0;  // of the font files and the bake settings the glyphs came from
  int pack_x = 0, pack_y = 0, shelf = 0;  // where the atlas's packing stood after them
  int rows = 0;                           // the glyphs lie in atlas rows [0, rows)
  const PrebakedGlyph* glyphs = nullptr;
  std::size_t glyph_count = 0;
  const uint8_t* packed_rows = nullptr;  // those rows, through pack_bytes
  std::size_t packed_size = 0;
};

struct PrebakedShapes {
  const uint8_t* packed = nullptr;  // the atlas's full-size level, through pack_bytes
  std::size_t packed_size = 0;
};

// Empty (no glyphs, no bytes) where the build has none.
const PrebakedFont& prebaked_font();
const PrebakedShapes& prebaked_shapes();

// Run-length coding for coverage and distance fields, which are long runs of one value between
// short ramps: a control byte c < 128 is followed by c + 1 bytes as they are; c >= 128 by one
// byte that repeats c - 125 times (3 to 130).
std::vector<uint8_t> pack_bytes(const uint8_t* data, std::size_t size);
// False (and `out` not to be used) unless `packed` is well formed and unpacks to exactly `size`
// bytes.
bool unpack_bytes(const uint8_t* packed, std::size_t packed_size, std::size_t size, std::vector<uint8_t>& out);

}  // namespace engine::sdl_gl
