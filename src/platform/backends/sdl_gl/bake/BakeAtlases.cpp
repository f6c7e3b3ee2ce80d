// The build's baker: draws the shape atlas and bakes every label glyph of the two font faces with
// the renderer's own code, and writes them as a C++ source that goes into the binary, so that a
// start only checks that its font files are the ones baked from.
//   taut_bake_atlases REGULAR.ttf BOLD.ttf OUT.cpp
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/Prebaked.h"
#include "platform/backends/sdl_gl/Shapes.h"

using namespace engine::sdl_gl;

namespace {

void write_bytes(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes) {
  out << "const uint8_t " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(bytes[i]) << ',';
  out << "};\n";
}

// Exactly the float baked: hexadecimal, so nothing is lost in the decimal round trip.
std::string exact(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%af", static_cast<double>(v));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: taut_bake_atlases REGULAR.ttf BOLD.ttf OUT.cpp\n");
    return 2;
  }
  std::string error;
  auto font = Font::load(argv[1], argv[2], &error);
  if (!font) {
    std::fprintf(stderr, "taut_bake_atlases: %s\n", error.c_str());
    return 1;
  }
  font->bake_label_characters();
  std::vector<uint8_t> atlas(static_cast<std::size_t>(Font::kAtlasWidth) * Font::kAtlasHeight, 0);
  int rows = 0;
  for (const Font::NewGlyph& g : font->take_new_glyphs()) {
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        atlas[static_cast<std::size_t>(g.y + y) * Font::kAtlasWidth + static_cast<std::size_t>(g.x + x)] =
            g.pixels[static_cast<std::size_t>(y * g.w + x)];
    rows = std::max(rows, g.y + g.h);
  }
  const std::vector<PrebakedGlyph> glyphs = font->baked_glyphs();
  int pack_x = 0, pack_y = 0, shelf = 0;
  font->packing(pack_x, pack_y, shelf);
  const std::vector<uint8_t> font_rows = pack_bytes(atlas.data(), static_cast<std::size_t>(Font::kAtlasWidth) * rows);
  const ShapeAtlas shapes = build_shape_atlas();
  const std::vector<uint8_t> shape_bytes = pack_bytes(shapes.pixels.data(), shapes.pixels.size());

  std::ostringstream out;
  out << "// Written by taut_bake_atlases at build time; not to be edited.\n"
         "#include \"platform/backends/sdl_gl/Prebaked.h\"\n\n"
         "namespace engine::sdl_gl {\nnamespace {\n\n";
  out << "const PrebakedGlyph kGlyphs[] = {\n";
  for (const PrebakedGlyph& g : glyphs)
    out << "    {" << g.code << "u, " << int(g.bold) << ", " << int(g.present) << ", " << exact(g.advance) << ", " << exact(g.x0)
        << ", " << exact(g.y0) << ", " << exact(g.x1) << ", " << exact(g.y1) << ", " << exact(g.u0) << ", " << exact(g.v0)
        << ", " << exact(g.u1) << ", " << exact(g.v1) << "},\n";
  out << "};\n";
  write_bytes(out, "kFontRows", font_rows);
  write_bytes(out, "kShapes", shape_bytes);
  out << "\n}  // namespace\n\n";
  out << "const PrebakedFont& prebaked_font() {\n"
         "  static const PrebakedFont font{0x"
      << std::hex << font->fingerprint() << std::dec << "ull, " << pack_x << ", " << pack_y << ", " << shelf << ", " << rows
      << ", kGlyphs, sizeof kGlyphs / sizeof kGlyphs[0], kFontRows, sizeof kFontRows};\n"
         "  return font;\n}\n\n"
         "const PrebakedShapes& prebaked_shapes() {\n"
         "  static const PrebakedShapes shapes{kShapes, sizeof kShapes};\n"
         "  return shapes;\n}\n\n"
         "}  // namespace engine::sdl_gl\n";

  // Written only when it changed, so a rebuild of the baker alone recompiles nothing.
  const std::string text = out.str();
  {
    std::ifstream old(argv[3], std::ios::binary);
    std::stringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::ofstream file(argv[3], std::ios::binary);
  file << text;
  if (!file) {
    std::fprintf(stderr, "taut_bake_atlases: cannot write %s\n", argv[3]);
    return 1;
  }
  std::fprintf(stderr, "taut_bake_atlases: %zu glyphs in %d atlas rows (%zu bytes packed), shape atlas %zu bytes packed\n",
               glyphs.size(), rows, font_rows.size(), shape_bytes.size());
  return 0;
}
