// Text: DejaVu Sans (regular and bold) baked into a signed-distance atlas, so one atlas serves a
// 20-pixel caption, a 200-pixel title and a number lying on the board equally crisply; and the
// layout of plain and rich text (<color=#RRGGBB>, <b>) into glyph quads. A glyph is baked the
// first time text asks for it; the build bakes ASCII and the labels' signs ahead (Prebaked.h), so
// an English start with the same font files bakes none, and another language bakes its accented
// letters as they first show.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Prebaked.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace engine::sdl_gl {

struct GlyphQuad {
  float x0, y0, x1, y1;  // local units, y up
  float u0, v0, u1, v1;
  Color color;
};

struct TextLayoutRequest {
  std::string_view text;
  float font_size = 48;    // local units: the distance from descender to ascender
  TextAlign align = TextAlign::Center;
  bool rich = true;
  bool bold = false;
  Color color;
  // The box the text sits in, in local units; max_width > 0 wraps lines at spaces.
  float box_min_x = 0, box_min_y = 0, box_max_x = 0, box_max_y = 0;
  bool wrap = false;
};

// How much room laid-out text takes: its widest line's advance and the height from the first
// line's ascender to the last one's descender, in the request's units.
struct TextExtent {
  float width = 0, height = 0;
  int lines = 0;
};

// One span of text with its own colour and weight, after the markup is read.
struct TextRun {
  std::u32string text;
  Color color;
  bool bold = false;
};
// Unknown tags stay in the text as written, which is how a typo in markup shows up on screen.
std::vector<TextRun> parse_rich_text(std::string_view text, Color base, bool rich, bool bold);

class Font {
 public:
  // Fails (nullptr, reason in *error) when a font file is missing or unreadable.
  static std::unique_ptr<Font> load(const std::string& regular_path, const std::string& bold_path, std::string* error);
  ~Font();

  // The atlas has a fixed size, room for both faces of ASCII, the signs, Latin-1 and Latin
  // Extended-A, and starts empty (zero); every glyph baked since the last call is
  // handed over once, for the caller to copy into its texture.
  static constexpr int kAtlasWidth = 2048, kAtlasHeight = 1024;
  struct NewGlyph {
    int x, y, w, h;                 // texels, rows top-down
    std::vector<uint8_t> pixels;    // w * h distance values
  };
  std::vector<NewGlyph> take_new_glyphs() const;
  // Bakes the printable ASCII glyphs of both faces now (a thread per face), ahead of the text
  // that will ask for them.
  void bake_common();
  // Bakes every character labels may use, both faces, on this thread and in a fixed order, so
  // that the same font files always give the same atlas: what the build's baker writes out.
  void bake_label_characters();

  // Of the two font files' bytes and the bake settings: prebaked glyphs fit only the font they
  // were baked from.
  uint64_t fingerprint() const { return fingerprint_; }
  // Takes over glyphs baked ahead of time, and their atlas rows as the next new glyphs. Refused
  // (false, nothing changed) when they come from other font files or settings, are damaged, or
  // this font has baked glyphs already.
  bool use_prebaked(const PrebakedFont& prebaked);
  // Every glyph baked so far and where the packing stands, for the baker to write out.
  std::vector<PrebakedGlyph> baked_glyphs() const;
  void packing(int& x, int& y, int& shelf) const;
  // The distance-field value of the glyph outline (0..1) and how many atlas texels one unit of
  // that value spans, which the shader needs for its edge width.
  static constexpr float kEdge = 0.5f;

  std::vector<GlyphQuad> layout(const TextLayoutRequest& r) const;
  // The room layout(r) takes, wrapped as it would be; a word wider than the box stays whole.
  TextExtent measure(const TextLayoutRequest& r) const;
  // The font size at which r's text, on one line, is no wider than its box: r.font_size when it
  // fits as it is. Widths grow in step with the size, so one measure gives it.
  float fitting_size(const TextLayoutRequest& r) const;

 private:
  struct Face;
  struct Glyph {
    bool present = false;  // false: the face has no such glyph, or the atlas is full
    float advance = 0;               // baked pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen, baked pixels, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  Font();
  const Glyph* glyph(bool bold, char32_t c) const;
  float kern(bool bold, char32_t a, char32_t b) const;
  // How far the pen moves past `c` at scale `k`, kerned towards `next` (0: no kerning, as where
  // the text ends or the face changes).
  float advance(bool bold, char32_t c, char32_t next, float k) const;

  const Glyph* bake(bool bold, char32_t c) const;

  std::unique_ptr<Face> faces_[2];
  uint64_t fingerprint_ = 0;
  // Shelf packing of the atlas as glyphs arrive; mutable because baking is a cache behind const
  // lookups.
  mutable std::mutex pack_mutex_;  // the faces bake apart and pack one at a time
  mutable int pack_x_ = 0, pack_y_ = 0, shelf_ = 0;
  mutable std::vector<NewGlyph> new_glyphs_;
};

}  // namespace engine::sdl_gl
