// The atlases the build bakes into the binary: they are exactly what the renderer would make at
// start-up from the same code and font files, a font refuses glyphs that are not its own or are
// damaged, and the byte-run coding they travel in loses nothing and trusts nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/Prebaked.h"
#include "platform/backends/sdl_gl/Shapes.h"

using namespace engine::sdl_gl;

namespace {

// A load failure is recorded here but the null still reaches the caller, since a function that
// returns a value can't use ASSERT; callers check before they dereference. Two calls give two
// fonts that share no glyphs or packing state.
std::unique_ptr<Font> load_font() {
  std::string error;
  auto font = Font::load(std::string(TAUT_FONT_DIR) + "/DejaVuSans.ttf", std::string(TAUT_FONT_DIR) + "/DejaVuSans-Bold.ttf", &error);
  EXPECT_NE(font, nullptr) << error;
  return font;
}

// The atlas as the renderer's texture ends up after uploading every new glyph.
std::vector<uint8_t> atlas_of(const Font& font) {
  // Zero-filled, so texels no glyph covers compare equal between two fonts.
  std::vector<uint8_t> atlas(static_cast<std::size_t>(Font::kAtlasWidth) * Font::kAtlasHeight, 0);
  // Taking the glyphs empties the font's list of new ones, so a second call on the same font would
  // miss everything the first one returned.
  for (const Font::NewGlyph& g : font.take_new_glyphs())
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        atlas[static_cast<std::size_t>(g.y + y) * Font::kAtlasWidth + static_cast<std::size_t>(g.x + x)] =
            g.pixels[static_cast<std::size_t>(y * g.w + x)];
  return atlas;
}

// Order counts as well as content, and metrics and texture coordinates are compared with no
// tolerance.
bool same_glyphs(const std::vector<PrebakedGlyph>& a, const std::vector<PrebakedGlyph>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const PrebakedGlyph &x = a[i], &y = b[i];
    if (x.code != y.code || x.bold != y.bold || x.present != y.present || x.advance != y.advance || x.x0 != y.x0 ||
        x.y0 != y.y0 || x.x1 != y.x1 || x.y1 != y.y1 || x.u0 != y.u0 || x.v0 != y.v0 || x.u1 != y.u1 || x.v1 != y.v1)
      return false;
  }
  return true;
}

}  // namespace

TEST(PrebakedTest, TheBakedGlyphsAreTheOnesThisFontBakesAndFillTheSameAtlas) {
  auto prebaked = load_font(), baked = load_font();
  ASSERT_TRUE(prebaked && baked);
  ASSERT_TRUE(prebaked->use_prebaked(prebaked_font())) << "the build's glyphs should fit the build's font files";
  baked->bake_label_characters();
  EXPECT_TRUE(same_glyphs(prebaked->baked_glyphs(), baked->baked_glyphs()));
  // The packing position has to match too: glyphs and pixels could agree while the next new glyph
  // landed in a different place.
  int px[2], py[2], shelf[2];
  prebaked->packing(px[0], py[0], shelf[0]);
  baked->packing(px[1], py[1], shelf[1]);
  EXPECT_EQ(px[0], px[1]);
  EXPECT_EQ(py[0], py[1]);
  EXPECT_EQ(shelf[0], shelf[1]);
  // This also drains the new glyphs of the prebaked font, which the last check of this test relies
  // on: whatever is pending there can only come from the layout call.
  EXPECT_TRUE(atlas_of(*prebaked) == atlas_of(*baked));
  // Nothing is left to bake for a label, and what comes after packs where it would have.
  TextLayoutRequest r;
  // Regular and bold text, digits and two characters outside ASCII, all expected among the
  // prebaked glyphs.
  r.text = "Level <b>46</b> \u2605 \u20AC";
  EXPECT_FALSE(prebaked->layout(r).empty());
  EXPECT_TRUE(prebaked->take_new_glyphs().empty());
}

TEST(PrebakedTest, GlyphsThatAreNotThisFontsOrAreDamagedAreRefused) {
  const PrebakedFont& good = prebaked_font();
  ASSERT_NE(good.glyphs, nullptr);
  // Case fonts hold a bare pointer into this copy, so it must outlive the loop over the cases.
  std::vector<PrebakedGlyph> bad_face(good.glyphs, good.glyphs + good.glyph_count);
  bad_face.back().bold = 2;
  struct Case {
    const char* what;
    PrebakedFont font;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    // Each case starts from the good font and spoils one thing, so a refusal can be put down to
    // that change alone. The build's own tables stay as they are.
    PrebakedFont f = good;
    change(f);
    cases.push_back({what, f});
  };
  with("other font files", [](PrebakedFont& f) { f.fingerprint ^= 1; });
  with("rows cut short", [](PrebakedFont& f) { f.packed_size -= 1; });
  with("more rows than the atlas", [](PrebakedFont& f) { f.rows = Font::kAtlasHeight + 1; });
  // Rows run from 0 to kAtlasHeight - 1, so this is the first position outside.
  with("packing past the atlas", [](PrebakedFont& f) { f.pack_y = Font::kAtlasHeight; });
  with("no glyphs", [](PrebakedFont& f) { f.glyph_count = 0; });
  with("a third face", [&](PrebakedFont& f) { f.glyphs = bad_face.data(); });
  for (const Case& c : cases) {
    auto font = load_font();
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->use_prebaked(c.font)) << c.what;
    // A refusal must leave the font as it was, with no glyphs half taken over.
    EXPECT_TRUE(font->baked_glyphs().empty()) << c.what;
    EXPECT_TRUE(font->take_new_glyphs().empty()) << c.what;
  }
  // Nor does a font take them over glyphs it has baked itself.
  auto font = load_font();
  ASSERT_NE(font, nullptr);
  TextLayoutRequest r;
  r.text = "A";
  font->layout(r);
  EXPECT_FALSE(font->use_prebaked(good));
  // Just the "A" is pending: the refused set added nothing and did not discard it.
  EXPECT_EQ(font->take_new_glyphs().size(), 1u);
}

TEST(PrebakedTest, TheBakedShapeAtlasIsTheOneDrawnAtStartUp) {
  const PrebakedShapes& baked = prebaked_shapes();
  ASSERT_NE(baked.packed, nullptr);
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(unpack_bytes(baked.packed, baked.packed_size, static_cast<std::size_t>(ShapeAtlas::kSize) * ShapeAtlas::kSize, pixels));
  EXPECT_TRUE(pixels == build_shape_atlas().pixels);
}

TEST(PrebakedTest, PackedBytesUnpackToExactlyWhatWasPacked) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  auto runs = [&](std::vector<std::size_t> lengths) {
    std::vector<uint8_t> v;
    uint8_t value = 0;
    // The byte value wraps (85, 170, 255, 84, ...), so neighbouring runs differ and cannot merge
    // into a longer one.
    for (std::size_t n : lengths) v.insert(v.end(), n, value += 85);
    return v;
  };
  std::vector<uint8_t> noise(1000), ramps;
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  // Each period of 300 climbs from 0 to 254, then holds 255 for 45 bytes: a long stretch without
  // repeats running straight into a run.
  for (int i = 0; i < 2000; ++i) ramps.push_back(static_cast<uint8_t>(i % 300 < 256 ? i % 300 : 255));
  // Lengths sit on the edges of the coding: a repeat covers at most 130 bytes, so 131 leaves one
  // over, and 300 single-byte runs need more than one literal block of 128.
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {9}, runs({2}), runs({3}), runs({130}), runs({131}), runs({1, 2, 1, 3, 1}), runs({260, 1, 129}), noise, ramps,
      std::vector<uint8_t>(128, 0), runs(std::vector<std::size_t>(300, 1))};
  for (const auto& in : inputs) {
    std::vector<uint8_t> packed = pack_bytes(in.data(), in.size()), out;
    EXPECT_TRUE(unpack_bytes(packed.data(), packed.size(), in.size(), out)) << in.size();
    EXPECT_TRUE(out == in) << in.size();
  }
  // Long runs shrink to almost nothing; noise grows by one byte in 128 at most.
  EXPECT_EQ(pack_bytes(std::vector<uint8_t>(1300, 0).data(), 1300).size(), 20u);
  // For 1000 bytes the bound is 1000 + 8, the partial last block counting as a whole one.
  EXPECT_LE(pack_bytes(noise.data(), noise.size()).size(), noise.size() + (noise.size() + 127) / 128);
}

TEST(PrebakedTest, BytesThatDoNotUnpackToTheSizeAskedAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    std::size_t size;
  };
  // A leading 2 announces three literal bytes, and 130 repeats the next byte five times. The first
  // two cases ask for just the size their header promises, so only the missing input can give them
  // away; 130, 7 makes five bytes, one too many for 4 and one too few for 6.
  const Case cases[] = {
      {"a literal cut short", {2, 1, 2}, 3},
      {"a repeat without its byte", {130}, 5},
      {"more than asked", {130, 7}, 4},
      {"less than asked", {130, 7}, 6},
      {"nothing for something", {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(unpack_bytes(c.packed.data(), c.packed.size(), c.size, out)) << c.what;
  }
}
