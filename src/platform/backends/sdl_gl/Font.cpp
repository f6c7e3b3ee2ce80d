// Font baking with stb_truetype's signed-distance glyphs, and the text layout: markup, line
// breaks, wrapping and alignment. Numbers are centred on their cap height, not on the full line
// box, so a digit sits in the middle of its cell.
#include "Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/Threads.h"

namespace engine::sdl_gl {
namespace {

// Glyph and face measurements are kept in pixels at this height, and layout scales them by
// font_size / kBakePx, so size 24 gives a factor of 0.5. The value is part of the fingerprint, so
// changing it makes use_prebaked refuse glyphs baked before.
constexpr float kBakePx = 48;      // ascender-to-descender height the atlas is baked at
constexpr int kPadding = 6;        // texels of distance field around each glyph
constexpr int kOnEdge = 128;
// One texel changes the stored value by 128 / 6, about 21.3, so it falls from 128 on the outline
// to 0 six texels outside, just where the padding ends.
constexpr float kDistScale = static_cast<float>(kOnEdge) / kPadding;

// ASCII and the few signs the labels use are baked ahead; the letters of the languages the game
// speaks (Latin-1 and Latin Extended-A) as text first asks for them. Anything else is drawn as '?'.
constexpr char32_t kLatinFirst = 0x00A0, kLatinLast = 0x017F;
// The first four signs also lie in the Latin range. They are listed because bake_label_characters
// bakes this list ahead, but not that whole range.
constexpr char32_t kExtras[] = {0x00A9, 0x00B0, 0x00B7, 0x00D7, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x2715};
// Control characters and 0x7F to 0x9F fail every test here, so glyph() turns them into '?'.
bool bakeable(char32_t c) {
  if (c >= 32 && c < 127) return true;
  if (c >= kLatinFirst && c <= kLatinLast) return true;
  for (char32_t extra : kExtras)
    if (c == extra) return true;
  return false;
}

// FNV-1a over 64-bit words, then the tail bytes: enough to tell one font file from another.
uint64_t mix(uint64_t h, const unsigned char* p, std::size_t n) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    // Copying into w allows a read at any alignment. The word takes the machine's byte order, so
    // the hash depends on it too.
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * kPrime;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
  return (h ^ n) * kPrime;
}

bool read_file(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // An empty file and a failed ftell (-1) both end here, before n is turned into an unsigned size.
  if (n <= 0) {
    std::fclose(f);
    return false;
  }
  out.resize(static_cast<std::size_t>(n));
  std::size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  return got == out.size();
}

void append_utf8_decoded(std::string_view s, std::u32string& out) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    int extra = 0;
    // The lead byte gives the number of bytes to follow and the top bits of the code. For C3 A9, c
    // starts as 3 with one byte to follow, and (3 << 6) | 0x29 gives 0xE9.
    if (b >= 0xF0) { c = b & 0x07; extra = 3; }
    else if (b >= 0xE0) { c = b & 0x0F; extra = 2; }
    else if (b >= 0xC0) { c = b & 0x1F; extra = 1; }
    // A sequence cut off by the end of the text becomes one U+FFFD and ends the decoding, so the
    // loop below never reads past the end. U+FFFD is not bakeable and shows as '?'.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size()) { out.push_back(0xFFFD); break; }
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

// Reads a lower-case colour name, #RRGGBB or #RRGGBBAA. On false, out is left untouched and the
// caller keeps the tag as plain text.
bool parse_hex_colour(std::string_view v, Color base, Color& out) {
  if (v.empty() || v[0] != '#') {
    struct Named { const char* name; uint32_t hex; };
    static const Named names[] = {{"red", 0xff0000}, {"green", 0x008000}, {"blue", 0x0000ff}, {"white", 0xffffff},
                                  {"black", 0x000000}, {"yellow", 0xffff00}, {"orange", 0xffa500}, {"grey", 0x808080}};
    for (const Named& n : names)
      if (v == n.name) { out = Color::rgb(n.hex, base.a); return true; }
    return false;
  }
  std::string_view hex = v.substr(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  uint32_t value = 0;
  for (char ch : hex) {
    int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  // Six digits keep the base alpha and eight scale it: an ending of 80 is 128 / 255, so the colour
  // gets about half the base alpha. A label that is fading therefore fades its coloured words too.
  if (hex.size() == 6) out = Color::rgb(value, base.a);
  else out = Color::rgb(value >> 8, base.a * static_cast<float>(value & 0xff) / 255.0f);
  return true;
}

}  // namespace

// Cuts the text into runs of one style. A tag that changes nothing starts no new run: "a<i>b"
// gives a single run "ab", while "a<b>b</b>c" gives three.
std::vector<TextRun> parse_rich_text(std::string_view text, Color base, bool rich, bool bold) {
  std::vector<TextRun> runs;
  // A stack of the colours in force. The base colour at the bottom is never popped, so back()
  // always exists and a surplus </color> has no effect.
  std::vector<Color> colours{base};
  int bold_depth = bold ? 1 : 0;
  auto add = [&](std::string_view piece) {
    if (piece.empty()) return;
    bool b = bold_depth > 0;
    if (runs.empty() || runs.back().bold != b || !(runs.back().color == colours.back()))
      runs.push_back({{}, colours.back(), b});
    append_utf8_decoded(piece, runs.back().text);
  };
  if (!rich) {
    add(text);
    return runs;
  }
  // start marks the first character not yet added to a run, and i is the scan position. They meet
  // again only after a known tag.
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] != '<') { ++i; continue; }
    std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(i + 1, close - i - 1);
    Color c;
    bool is_colour = tag.substr(0, 6) == "color=" && parse_hex_colour(tag.substr(6), base, c);
    bool known = is_colour || tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color";
    // Steps over the '<' alone, not to the '>', because a real tag may begin in between: in "a <
    // b<b>c" the first candidate is " b<b", and the scan then still finds <b>.
    if (!known) { ++i; continue; }
    // The text before the tag keeps the style that was in force.
    add(text.substr(start, i - start));
    if (tag == "b") ++bold_depth;
    else if (tag == "/b") bold_depth = std::max(bold ? 1 : 0, bold_depth - 1);
    else if (is_colour) colours.push_back(c);
    else if (tag == "/color" && colours.size() > 1) colours.pop_back();
    // <i> has no italic face here and is shown upright.
    start = i = close + 1;
  }
  add(text.substr(start));
  return runs;
}

// info points into data, so the bytes must stay in place for as long as the face is used. Pointers
// to entries of glyphs survive later insertions, which lets glyph() hand them out.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1;
  float ascent = 0, descent = 0, line_gap = 0, cap_height = 0;  // baked pixels
  std::unordered_map<char32_t, Glyph> glyphs;
};

// Defined here and not in the header because destroying the unique_ptr members needs the complete
// Face.
Font::Font() = default;
Font::~Font() = default;

// Index 0 is the regular face and 1 the bold one, the order used wherever faces_ is indexed. If
// either file fails the whole load fails, and error may be null.
std::unique_ptr<Font> Font::load(const std::string& regular_path, const std::string& bold_path, std::string* error) {
  std::unique_ptr<Font> font(new Font());
  const std::string paths[2] = {regular_path, bold_path};
  for (int f = 0; f < 2; ++f) {
    auto face = std::make_unique<Face>();
    if (!read_file(paths[f], face->data) ||
        !stbtt_InitFont(&face->info, face->data.data(), stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
      if (error)
        *error = "cannot read the font " + paths[f] +
                 " (install the DejaVu fonts: apt-get install fonts-dejavu-core)";
      return nullptr;
    }
    // This scale makes ascent minus descent equal kBakePx; measure() relies on it when it counts
    // one line as font_size high.
    face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakePx);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    face->ascent = static_cast<float>(asc) * face->scale;
    face->descent = static_cast<float>(desc) * face->scale;
    face->line_gap = static_cast<float>(gap) * face->scale;
    int x0, y0, x1, y1;
    // The top of 'H' serves as the cap height, which layout() uses to centre text vertically. A
    // face without an 'H' gets 0.7 of its ascent.
    if (stbtt_GetCodepointBox(&face->info, 'H', &x0, &y0, &x1, &y1)) face->cap_height = static_cast<float>(y1) * face->scale;
    else face->cap_height = face->ascent * 0.7f;
    font->faces_[f] = std::move(face);
  }
  uint64_t h = 0xcbf29ce484222325ull;
  const int settings[] = {static_cast<int>(kBakePx), kPadding, kOnEdge, kAtlasWidth, kAtlasHeight};
  h = mix(h, reinterpret_cast<const unsigned char*>(settings), sizeof settings);
  // The hash is chained through regular and then bold, so swapping the two files changes the
  // fingerprint.
  for (const auto& face : font->faces_) h = mix(h, face->data.data(), face->data.size());
  font->fingerprint_ = h;
  return font;
}

void Font::bake_common() {
  // Starts at 33 because the space has no pixels to bake. A call touches the glyph map of its own
  // face only, so two can run side by side; the packing they share is guarded in bake().
  auto bake_face = [this](bool bold) {
    for (char32_t c = 33; c < 127; ++c) glyph(bold, c);
  };
  if constexpr (kHaveThreads) {
    std::thread bold(bake_face, true);
    bake_face(false);
    // The thread works on this font, so it has to finish before the function returns.
    bold.join();
  } else {
    bake_face(false);
    bake_face(true);
  }
}

void Font::bake_label_characters() {
  for (bool bold : {false, true}) {
    // Starts at the space, unlike bake_common, so that its advance is among the glyphs written
    // out.
    for (char32_t c = 32; c < 127; ++c) glyph(bold, c);
    for (char32_t c : kExtras) glyph(bold, c);
  }
}

// Every check comes before the first change to the font, so a refusal leaves it as it was and
// glyphs are baked on demand instead.
bool Font::use_prebaked(const PrebakedFont& p) {
  if (!p.glyphs || p.glyph_count == 0 || p.fingerprint != fingerprint_) return false;
  if (p.rows <= 0 || p.rows > kAtlasHeight || p.pack_x < 0 || p.pack_x > kAtlasWidth || p.pack_y < 0 ||
      p.shelf < 0 || p.pack_y + p.shelf > kAtlasHeight)
    return false;
  // bold is used below as an index into the two faces, so a larger value would run outside the
  // array.
  for (std::size_t i = 0; i < p.glyph_count; ++i)
    if (p.glyphs[i].bold > 1) return false;
  std::vector<uint8_t> rows;
  if (!unpack_bytes(p.packed_rows, p.packed_size, static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(p.rows), rows))
    return false;
  std::lock_guard<std::mutex> lock(pack_mutex_);
  // The prebaked rows fill the atlas from its top at full width and would overwrite anything
  // already packed there.
  if (pack_x_ != 0 || pack_y_ != 0 || !new_glyphs_.empty() || !faces_[0]->glyphs.empty() || !faces_[1]->glyphs.empty())
    return false;
  for (std::size_t i = 0; i < p.glyph_count; ++i) {
    const PrebakedGlyph& b = p.glyphs[i];
    faces_[b.bold]->glyphs[static_cast<char32_t>(b.code)] =
        Glyph{b.present != 0, b.advance, b.x0, b.y0, b.x1, b.y1, b.u0, b.v0, b.u1, b.v1};
  }
  // Packing resumes where the baker stopped, so glyphs baked later land beside or below the
  // prebaked ones.
  pack_x_ = p.pack_x;
  pack_y_ = p.pack_y;
  shelf_ = p.shelf;
  // The rows go out as one patch as wide as the atlas, through the same take_new_glyphs path as
  // single glyphs. With 300 rows that is 2048 * 300 = 614400 bytes.
  new_glyphs_.push_back({0, 0, kAtlasWidth, p.rows, std::move(rows)});
  return true;
}

// Lists regular before bold, each sorted by code, so the same glyphs come out in the same order.
// Absent glyphs are included with present 0, and a font that takes them over need not look them up
// again.
std::vector<PrebakedGlyph> Font::baked_glyphs() const {
  std::lock_guard<std::mutex> lock(pack_mutex_);
  std::vector<PrebakedGlyph> out;
  for (uint8_t bold : {0, 1}) {
    std::vector<char32_t> codes;
    for (const auto& [code, g] : faces_[bold]->glyphs) codes.push_back(code);
    std::sort(codes.begin(), codes.end());  // the map's order is no order at all
    for (char32_t code : codes) {
      const Glyph& g = faces_[bold]->glyphs.at(code);
      out.push_back({static_cast<uint32_t>(code), bold, static_cast<uint8_t>(g.present ? 1 : 0), g.advance, g.x0, g.y0, g.x1,
                     g.y1, g.u0, g.v0, g.u1, g.v1});
    }
  }
  return out;
}

void Font::packing(int& x, int& y, int& shelf) const {
  // One lock covers all three reads, so they describe the same moment of the packing.
  std::lock_guard<std::mutex> lock(pack_mutex_);
  x = pack_x_;
  y = pack_y_;
  shelf = shelf_;
}

std::vector<Font::NewGlyph> Font::take_new_glyphs() const {
  std::lock_guard<std::mutex> lock(pack_mutex_);
  std::vector<NewGlyph> out;
  out.swap(new_glyphs_);
  return out;
}

const Font::Glyph* Font::bake(bool bold, char32_t cp) const {
  Face& face = *faces_[bold ? 1 : 0];
  // Creates the entry before anything can fail. A glyph that turns out to be missing stays in the
  // map as absent, and glyph() does not try to bake it again.
  Glyph& g = face.glyphs[cp];
  int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
  if (index == 0 && cp != ' ') return &g;  // not in the face: stays absent
  int adv, lsb;
  stbtt_GetGlyphHMetrics(&face.info, index, &adv, &lsb);
  g.present = true;
  g.advance = static_cast<float>(adv) * face.scale;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* px = stbtt_GetGlyphSDF(&face.info, face.scale, index, kPadding, kOnEdge, kDistScale, &w, &h, &xoff, &yoff);
  if (!px) return &g;  // blank, like the space: an advance and no quad
  // Locked only after the distance field is computed, so both faces can do that slow part at once
  // and wait for each other just to pack.
  std::lock_guard<std::mutex> lock(pack_mutex_);
  // Opens a new shelf below the tallest glyph of the current one. At pack_x_ 2030 a glyph 20 wide
  // needs 2030 + 20 + 1 = 2051 texels, more than 2048, so it moves down. The spare texel keeps
  // neighbours apart when the texture is filtered.
  if (pack_x_ + w + 1 > kAtlasWidth) {
    pack_x_ = 0;
    pack_y_ += shelf_ + 1;
    shelf_ = 0;
  }
  // No room is left. The bitmap still has to be freed, and the entry is marked absent so that
  // glyph() falls back to '?'.
  if (w + 1 > kAtlasWidth || pack_y_ + h + 1 > kAtlasHeight) {
    stbtt_FreeSDF(px, nullptr);
    g.present = false;
    return &g;
  }
  const int bx = pack_x_, by = pack_y_;
  pack_x_ += w + 1;
  shelf_ = std::max(shelf_, h);
  new_glyphs_.push_back({bx, by, w, h, std::vector<uint8_t>(px, px + static_cast<std::ptrdiff_t>(w) * h)});
  stbtt_FreeSDF(px, nullptr);
  // Atlas rows run top-down; the quad is y up.
  g.x0 = static_cast<float>(xoff);
  g.x1 = static_cast<float>(xoff + w);
  // stb measures yoff downwards from the baseline to the bitmap's top, hence the signs: yoff -40
  // with h 50 gives y1 = 40 and y0 = -10.
  g.y1 = static_cast<float>(-yoff);
  g.y0 = static_cast<float>(-(yoff + h));
  constexpr float aw = kAtlasWidth, ah = kAtlasHeight;
  g.u0 = static_cast<float>(bx) / aw;
  g.u1 = static_cast<float>(bx + w) / aw;
  // v1 belongs to the quad's upper edge and takes the smaller value, since atlas rows count
  // downwards.
  g.v1 = static_cast<float>(by) / ah;
  g.v0 = static_cast<float>(by + h) / ah;
  return &g;
}

// Finds the glyph or bakes it on first use. A character that is not bakeable or is absent from the
// face is replaced by the same face's '?'.
const Font::Glyph* Font::glyph(bool bold, char32_t c) const {
  const auto& map = faces_[bold ? 1 : 0]->glyphs;
  if (bakeable(c)) {
    auto it = map.find(c);
    const Glyph* g = it != map.end() ? &it->second : bake(bold, c);
    if (g->present) return g;
  }
  // Ends the recursion when the face lacks even '?'; callers must expect null.
  if (c == U'?') return nullptr;
  return glyph(bold, U'?');
}

float Font::kern(bool bold, char32_t a, char32_t b) const {
  const Face& f = *faces_[bold ? 1 : 0];
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(a), static_cast<int>(b))) * f.scale;
}

namespace {
// A character with its own style. Flattening the runs into these lets a line break fall anywhere,
// whatever the markup.
struct Ch {
  char32_t c;
  Color color;
  bool bold;
};
// One laid-out line: [begin, end) of the characters, and its advance.
struct Line {
  std::size_t begin, end;
  float width;
};
}  // namespace

float Font::advance(bool bold, char32_t c, char32_t next, float k) const {
  const Glyph* g = glyph(bold, c);
  float a = g ? g->advance * k : 0;
  if (next) a += kern(bold, c, next) * k;
  return a;
}

// The character that chars[i] is kerned towards: the next one, when it is of the same face.
static char32_t kerned_next(const std::vector<Ch>& chars, std::size_t i) {
  // A change of colour alone does not interrupt kerning; only a change of face or the end of the
  // text does.
  return i + 1 < chars.size() && chars[i + 1].bold == chars[i].bold ? chars[i + 1].c : 0;
}

static std::vector<Ch> chars_of(const TextLayoutRequest& r) {
  std::vector<Ch> chars;
  for (TextRun& run : parse_rich_text(r.text, r.color, r.rich, r.bold))
    for (char32_t c : run.text) chars.push_back({c, run.color, run.bold});
  return chars;
}

// The characters after the markup and their lines, breaking at line feeds and, when wrapping, at
// the last space that keeps a line inside the box.
template <class Advance>
static std::vector<Line> break_lines(const std::vector<Ch>& chars, const TextLayoutRequest& r, Advance advance_of) {
  std::vector<Line> lines;
  const float max_w = r.box_max_x - r.box_min_x;
  std::size_t begin = 0;
  // The bound is inclusive so that a trailing line feed yields a last empty line: "a" plus a line
  // feed gives [0, 1) and [2, 2).
  while (begin <= chars.size()) {
    std::size_t end = begin;
    float w = 0;
    std::size_t last_space = std::string::npos;
    float width_at_space = 0;
    while (end < chars.size() && chars[end].c != U'\n') {
      float a = advance_of(end);
      // Breaks only once the line has a space to go back to, so a word wider than the box runs
      // over its edge. In a box 50 wide with characters of 10, "aaa bbb" overflows at index 5,
      // giving [0, 3) of width 30 and then [4, 7).
      if (r.wrap && max_w > 0 && w + a > max_w && end > begin && last_space != std::string::npos) break;
      // The width is noted before the space is added, so a wrapped line is aligned by its visible
      // text.
      if (chars[end].c == U' ') { last_space = end; width_at_space = w; }
      w += a;
      ++end;
    }
    // True only when the loop stopped for width. Characters already measured after the space are
    // measured again on the next line, and the space itself belongs to neither.
    if (end < chars.size() && chars[end].c != U'\n' && last_space != std::string::npos) {
      lines.push_back({begin, last_space, width_at_space});
      begin = last_space + 1;
      continue;
    }
    lines.push_back({begin, end, w});
    begin = end + 1;
  }
  return lines;
}

std::vector<GlyphQuad> Font::layout(const TextLayoutRequest& r) const {
  std::vector<GlyphQuad> out;
  if (r.text.empty() || r.font_size <= 0) return out;
  const float k = r.font_size / kBakePx;
  const std::vector<Ch> chars = chars_of(r);

  auto advance_of = [&](std::size_t i) { return advance(chars[i].bold, chars[i].c, kerned_next(chars, i), k); };
  const std::vector<Line> lines = break_lines(chars, r, advance_of);

  const Face& regular = *faces_[0];
  // The regular face sets the spacing for bold text too, so mixed lines stay evenly spaced. The
  // descent is normally negative, so subtracting it adds height.
  const float line_h = (regular.ascent - regular.descent + regular.line_gap) * k;
  const float cap = regular.cap_height * k;
  const float cy = (r.box_min_y + r.box_max_y) * 0.5f;
  const float n = static_cast<float>(lines.size());
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    // Spreads the lines evenly about the box's centre, then drops by half the cap height. With cy
    // 100, two lines, line_h 50 and cap 30, the baselines are 110 and 60, and the capitals centre
    // on 125 and 75.
    float baseline = cy + (n - 1) * 0.5f * line_h - static_cast<float>(li) * line_h - cap * 0.5f;
    float x = r.align == TextAlign::Left    ? r.box_min_x
              : r.align == TextAlign::Right ? r.box_max_x - line.width
                                            : (r.box_min_x + r.box_max_x) * 0.5f - line.width * 0.5f;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = glyph(chars[i].bold, chars[i].c);
      // Blank glyphs have an empty quad and emit nothing, but the pen still moves past them below.
      if (g && g->x1 > g->x0)
        out.push_back({x + g->x0 * k, baseline + g->y0 * k, x + g->x1 * k, baseline + g->y1 * k, g->u0, g->v0, g->u1, g->v1,
                       chars[i].color});
      // The same advance that break_lines summed, so the drawn line is as wide as the width used
      // to align it.
      x += advance_of(i);
    }
  }
  return out;
}

TextExtent Font::measure(const TextLayoutRequest& r) const {
  TextExtent e;
  if (r.text.empty() || r.font_size <= 0) return e;
  const float k = r.font_size / kBakePx;
  const std::vector<Ch> chars = chars_of(r);
  auto advance_of = [&](std::size_t i) { return advance(chars[i].bold, chars[i].c, kerned_next(chars, i), k); };
  const std::vector<Line> lines = break_lines(chars, r, advance_of);
  const Face& regular = *faces_[0];
  const float line_h = (regular.ascent - regular.descent + regular.line_gap) * k;
  for (const Line& line : lines) e.width = std::max(e.width, line.width);
  e.lines = static_cast<int>(lines.size());
  // Only the steps between lines use line_h, so the line gap is not counted after the last one. A
  // single line is exactly font_size high.
  e.height = static_cast<float>(e.lines - 1) * line_h + r.font_size;
  return e;
}

float Font::fitting_size(const TextLayoutRequest& r) const {
  TextLayoutRequest one_line = r;
  // Line feeds still split the text, so the widest of those lines decides. At size 40 with width
  // 250 and room 200, the result is 40 * 0.8 * 0.999, about 31.97. A box without width leaves the
  // size unchanged.
  one_line.wrap = false;
  const float room = r.box_max_x - r.box_min_x;
  const float width = measure(one_line).width;
  // A hair under the exact ratio, so rounding never leaves it a fraction too wide.
  return width > room && width > 0 && room > 0 ? r.font_size * (room / width) * 0.999f : r.font_size;
}

}  // namespace engine::sdl_gl
