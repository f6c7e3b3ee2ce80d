// The font's atlas filled as text asks for glyphs: every label character of both faces finds a
// place, each is baked once, and what the font cannot show is drawn as '?'.
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/sdl_gl/Font.h"

using engine::sdl_gl::Font;
using engine::sdl_gl::GlyphQuad;
using engine::sdl_gl::TextLayoutRequest;

namespace {

std::unique_ptr<Font> load() {
  std::string error;
  auto font = Font::load(std::string(TAUT_FONT_DIR) + "/DejaVuSans.ttf", std::string(TAUT_FONT_DIR) + "/DejaVuSans-Bold.ttf", &error);
  EXPECT_NE(font, nullptr) << error;
  return font;
}

std::vector<GlyphQuad> lay_out(const Font& font, const std::string& text, bool bold) {
  TextLayoutRequest r;
  r.text = text;
  r.bold = bold;
  r.rich = false;
  return font.layout(r);
}

void append_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Every character the labels may use: printable ASCII, the few signs and the letters of Latin-1
// and Latin Extended-A (the game's languages and their neighbours), as UTF-8.
std::string all_label_characters() {
  std::string s;
  for (char c = 33; c < 127; ++c) s += c;
  s += "\u00A9\u00B0\u00B7\u00D7\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u20AC\u2190\u2191\u2192\u2193\u2605\u2713\u2715";
  for (char32_t c = 0xA1; c <= 0x17F; ++c)
    if (c != 0xA9 && c != 0xAD && c != 0xB0 && c != 0xB7 && c != 0xD7) append_utf8(s, c);  // no soft hyphen
  return s;
}

}  // namespace

TEST(FontTest, EveryLabelCharacterOfBothFacesHasItsOwnPlaceInTheAtlas) {
  auto font = load();
  ASSERT_NE(font, nullptr);
  const std::string text = all_label_characters();
  std::size_t quads = 0;
  for (bool bold : {false, true}) quads += lay_out(*font, text, bold).size();
  auto baked = font->take_new_glyphs();
  // One quad per character and one glyph baked for each; none fell back to '?' for want of room.
  EXPECT_EQ(quads, baked.size());
  EXPECT_GE(baked.size(), 2u * (94 + 15 + 218));  // the faces lack at most a few of the extras
  for (std::size_t i = 0; i < baked.size(); ++i) {
    const auto& a = baked[i];
    ASSERT_EQ(a.pixels.size(), static_cast<std::size_t>(a.w * a.h));
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.w, Font::kAtlasWidth);
    EXPECT_LE(a.y + a.h, Font::kAtlasHeight);
    for (std::size_t j = 0; j < i; ++j) {
      const auto& b = baked[j];
      bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
    }
  }
}

TEST(FontTest, AGlyphIsBakedOnceAndHandedOverOnce) {
  auto font = load();
  ASSERT_NE(font, nullptr);
  auto first = lay_out(*font, "Level 46", true);
  EXPECT_EQ(font->take_new_glyphs().size(), 6u);  // L e v l 4 6; the space has no pixels
  EXPECT_TRUE(font->take_new_glyphs().empty());
  auto again = lay_out(*font, "Level 46", true);
  EXPECT_TRUE(font->take_new_glyphs().empty());
  ASSERT_EQ(first.size(), again.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].u0, again[i].u0);
}

TEST(FontTest, ACharacterOutsideTheLabelSetIsDrawnAsAQuestionMark) {
  auto font = load();
  ASSERT_NE(font, nullptr);
  auto question = lay_out(*font, "?", false);
  for (const char* other : {"\u0410", "\u4E2D"}) {  // Cyrillic, Chinese
    auto quads = lay_out(*font, other, false);
    ASSERT_EQ(quads.size(), 1u) << other;
    EXPECT_EQ(quads[0].u0, question[0].u0) << other;
    EXPECT_EQ(quads[0].v0, question[0].v0) << other;
  }
}
