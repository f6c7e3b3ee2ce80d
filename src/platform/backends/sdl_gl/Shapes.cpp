// Icon geometry. Each shape is a union and difference of a few primitives on a square of side 2;
// designers tint them with the image colour, so they are plain coverage, no colour of their own.
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine::sdl_gl {
namespace {

// Turns a sprite shape and a point into a signed distance, negative inside, and bakes those
// distances into a one-byte coverage atlas with its smaller copies. shape_distance() builds each
// shape from the primitives through unite() and subtract(); build_shape_atlas() samples it at
// every texel centre, then calls make_mips(), which reads the finished pixels and so must come
// last. The shape's enum value is its cell number, counted row by row, and uv() must split it the
// same way as the baking loop.
struct P {
  float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float dot2(P a, P b) { return a.x * b.x + a.y * b.y; }
float len(P a) { return std::sqrt(dot2(a, a)); }

float circle(P p, P c, float r) { return len(p - c) - r; }
// The half size includes the rounding: the box is shrunk by r, then the distance lowered by r.
// With half (1, 1) and r 0.25, the point (1, 0) gives d = (0.25, -0.75), so 0.25 + 0 - 0.25 = 0,
// on the edge.
float rounded_box(P p, P c, P half, float r) {
  P d{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
  P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return len(outside) + std::min(std::max(d.x, d.y), 0.0f) - r;
}
float box(P p, P c, P half) { return rounded_box(p, c, half, 0); }
float capsule(P p, P a, P b, float r) {
  P pa = p - a, ba = b - a;
  // The floor of 1e-6 keeps a segment of no length from dividing by zero; h is then 0 and the
  // capsule is a circle round a.
  float h = std::clamp(dot2(pa, ba) / std::max(1e-6f, dot2(ba, ba)), 0.0f, 1.0f);
  return len(pa - ba * h) - r;
}
// Keeps the least squared distance to an edge and takes one root at the end; the sign comes from
// counting crossings, so either winding works. Needs at least one point, and no two neighbouring
// points may coincide, since each edge is divided by its squared length.
float polygon(P p, std::initializer_list<P> pts) {
  const P* v = pts.begin();
  int n = static_cast<int>(pts.size());
  float d = dot2(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    P e = v[j] - v[i], w = p - v[i];
    P b = w - e * std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
    d = std::min(d, dot2(b, b));
    // Flips the sign for each edge crossed by a ray from p towards +x. One end is tested with >=
    // and the other with <, so a corner level with p is not counted twice. For the arrow's head
    // and p = (0, 0.5), only the right edge flips, leaving s = -1: inside.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float ring(P p, P c, float r, float half_width) { return std::fabs(len(p - c) - r) - half_width; }
float unite(float a, float b) { return std::min(a, b); }
// Like unite(), this keeps the sign right, but away from the outline the size can fall short of
// the true distance. The atlas only needs it within half a texel of zero.
float subtract(float a, float b) { return std::max(a, -b); }

float hand(P p, bool pressed) {
  // A pointing hand, index finger up; pressed, the finger is shorter (bent towards the screen)
  // and a small ripple marks the touch.
  float tip = pressed ? 0.45f : 0.82f;
  float d = rounded_box(p, {0.08f, -0.42f}, {0.42f, 0.38f}, 0.18f);
  d = unite(d, capsule(p, {-0.2f, -0.2f}, {-0.2f, tip}, 0.15f));
  d = unite(d, capsule(p, {0.07f, -0.15f}, {0.07f, 0.12f}, 0.13f));
  d = unite(d, capsule(p, {0.3f, -0.18f}, {0.3f, 0.06f}, 0.12f));
  d = unite(d, capsule(p, {0.5f, -0.25f}, {0.5f, -0.02f}, 0.1f));
  d = unite(d, capsule(p, {-0.38f, -0.45f}, {-0.68f, -0.1f}, 0.13f));
  d = unite(d, box(p, {0.08f, -0.88f}, {0.3f, 0.1f}));
  if (pressed) {
    float arc = ring(p, {-0.2f, tip + 0.05f}, 0.36f, 0.045f);
    // Taking the max with a half-plane's distance cuts the shape to that half-plane. The cut lies
    // at y = 0.63, just above the pressed finger's top at 0.45 + 0.15 = 0.6, so the ripple stays
    // clear of it.
    arc = std::max(arc, -(p.y - (tip + 0.18f)));  // only the upper half of the ripple
    d = unite(d, arc);
  }
  return d;
}

float speaker(P p) {
  // The box ends at x = -0.38, past the cone's start at -0.45. Parts that merely touched would
  // both give distance 0 along the join and show a half-covered seam.
  float d = box(p, {-0.55f, 0}, {0.17f, 0.24f});
  return unite(d, polygon(p, {{-0.45f, 0.22f}, {0.0f, 0.6f}, {0.0f, -0.6f}, {-0.45f, -0.22f}}));
}

float phone(P p) {
  float outer = rounded_box(p, {0, 0}, {0.36f, 0.66f}, 0.14f);
  float inner = rounded_box(p, {0, 0.02f}, {0.25f, 0.5f}, 0.05f);
  return subtract(outer, inner);
}

// Ten corners 36 degrees apart, starting at the top and alternating between the two radii. The
// shift of 0.04 down brings the outline nearer the middle, as a five-pointed star reaches further
// up than down.
float star(P p, float outer, float inner) {
  P v[10];
  for (int i = 0; i < 10; ++i) {
    float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5;
    float r = (i % 2 == 0) ? outer : inner;
    v[i] = {r * std::cos(a), r * std::sin(a) - 0.04f};
  }
  return polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

}  // namespace

float shape_distance(SpriteShape shape, float x, float y) {
  P p{x, y};
  switch (shape) {
    case SpriteShape::Rect:
      // Fills the cell to its border: an outermost texel centre lies half a texel inside, which
      // still gives full coverage.
      return box(p, {0, 0}, {1, 1});
    case SpriteShape::RoundedRect:
      return rounded_box(p, {0, 0}, {0.98f, 0.98f}, 0.35f);
    case SpriteShape::RoundedHole:  // drawn as a shape of its own, never from the atlas
      return -rounded_box(p, {0, 0}, {0.98f, 0.98f}, 0.35f);
    case SpriteShape::Circle:
      return circle(p, {0, 0}, 0.97f);
    case SpriteShape::Ring:
      return ring(p, {0, 0}, 0.8f, 0.15f);
    case SpriteShape::Hand:
      return hand(p, false);
    case SpriteShape::HandPressed:
      return hand(p, true);
    case SpriteShape::SoundOn: {
      float d = speaker(p);
      for (float r : {0.32f, 0.62f}) {
        float arc = ring(p, {0.0f, 0}, r, 0.07f);
        arc = std::max(arc, -(p.x - 0.12f));                       // right side only
        // The height limit grows with the radius: 0.315 for the inner arc and 0.54 for the outer.
        arc = std::max(arc, std::fabs(p.y) - 0.75f * (r + 0.1f));  // trimmed top and bottom
        d = unite(d, arc);
      }
      return d;
    }
    case SpriteShape::SoundOff: {
      float d = speaker(p);
      d = unite(d, capsule(p, {0.22f, -0.25f}, {0.72f, 0.25f}, 0.08f));
      return unite(d, capsule(p, {0.22f, 0.25f}, {0.72f, -0.25f}, 0.08f));
    }
    case SpriteShape::VibrateOn: {
      float d = phone(p);
      for (float s : {-1.0f, 1.0f}) {
        d = unite(d, capsule(p, {s * 0.56f, -0.28f}, {s * 0.56f, 0.28f}, 0.06f));
        d = unite(d, capsule(p, {s * 0.78f, -0.16f}, {s * 0.78f, 0.16f}, 0.06f));
      }
      return d;
    }
    case SpriteShape::VibrateOff: {
      float slash = capsule(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.08f);
      float gap = capsule(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.17f);
      // The wider gap is cut before the slash is added; the other way round it would remove the
      // slash as well. It leaves 0.17 - 0.08 = 0.09 clear on each side.
      return unite(subtract(phone(p), gap), slash);
    }
    case SpriteShape::Coin: {
      float d = circle(p, {0, 0}, 0.95f);
      d = subtract(d, ring(p, {0, 0}, 0.72f, 0.05f));
      return subtract(d, box(p, {0, 0}, {0.1f, 0.38f}));
    }
    case SpriteShape::Gem: {
      float d = polygon(p, {{-0.9f, 0.25f}, {0.0f, -0.85f}, {0.9f, 0.25f}, {0.5f, 0.7f}, {-0.5f, 0.7f}});
      d = subtract(d, box(p, {0, 0.25f}, {1, 0.035f}));
      d = subtract(d, capsule(p, {-0.25f, 0.25f}, {0.0f, -0.85f}, 0.03f));
      return subtract(d, capsule(p, {0.25f, 0.25f}, {0.0f, -0.85f}, 0.03f));
    }
    case SpriteShape::Star:
      return star(p, 0.98f, 0.42f);
    case SpriteShape::Arrow: {
      // Points up; callers turn it.
      float d = box(p, {0, -0.3f}, {0.2f, 0.6f});
      // The shaft runs up to y = 0.3, overlapping the head's base at 0.25 so that no seam shows.
      return unite(d, polygon(p, {{-0.6f, 0.25f}, {0.0f, 0.95f}, {0.6f, 0.25f}}));
    }
    case SpriteShape::Restart: {
      float arc = ring(p, {0, 0}, 0.6f, 0.13f);
      // The arc leaves out the upper right quarter, from 10 to 80 degrees; the arrow head's base
      // covers the arc's upper end, so no thin piece of ring shows beside it.
      float wedge = polygon(p, {{0, 0}, {1.3f, 0.23f}, {1.3f, 1.3f}, {0.23f, 1.3f}});
      float d = subtract(arc, wedge);
      return unite(d, polygon(p, {{0.06f, 0.95f}, {0.5f, 0.6f}, {0.06f, 0.25f}}));
    }
    case SpriteShape::Gear: {
      // Eight square teeth round a wheel with a hole: the settings.
      float d = circle(p, {0, 0}, 0.64f);
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * kPi / 4, c = std::cos(a), s = std::sin(a);
        // Turns the point back by the angle instead of turning the tooth. For k = 2, (0, 0.76)
        // becomes (0.76, 0), the tooth's centre. Teeth start at 0.56, inside the wheel's radius of
        // 0.64.
        d = unite(d, rounded_box(P{c * p.x + s * p.y, -s * p.x + c * p.y}, {0.76f, 0}, {0.2f, 0.16f}, 0.05f));
      }
      return subtract(d, circle(p, {0, 0}, 0.27f));
    }
    case SpriteShape::Crown: {
      float d = polygon(p, {{-0.8f, -0.55f}, {-0.9f, 0.45f}, {-0.45f, 0.0f}, {0.0f, 0.6f},
                            {0.45f, 0.0f}, {0.9f, 0.45f}, {0.8f, -0.55f}});
      for (P c : {P{-0.9f, 0.5f}, P{0.0f, 0.68f}, P{0.9f, 0.5f}}) d = unite(d, circle(p, c, 0.12f));
      return unite(d, box(p, {0, -0.7f}, {0.8f, 0.1f}));
    }
  }
  // A value without a case counts as far outside, so it bakes to an empty cell.
  return 1;
}

void ShapeAtlas::uv(SpriteShape shape, float out[4]) const {
  int i = static_cast<int>(shape);
  int cx = i % kColumns, cy = i / kColumns;
  // Half a texel in keeps linear filtering from bleeding a neighbour in.
  float t = 0.5f / kSize;
  out[0] = static_cast<float>(cx * kCell) / kSize + t;
  out[1] = static_cast<float>(cy * kCell) / kSize + t;
  out[2] = static_cast<float>((cx + 1) * kCell) / kSize - t;
  out[3] = static_cast<float>((cy + 1) * kCell) / kSize - t;
}

ShapeAtlas build_shape_atlas() {
  ShapeAtlas a;
  a.pixels.assign(static_cast<std::size_t>(ShapeAtlas::kSize) * ShapeAtlas::kSize, 0);
  const int count = static_cast<int>(SpriteShape::Gear) + 1;  // RoundedHole is drawn, not looked up
  const float texel = 2.0f / ShapeAtlas::kCell;
  for (int s = 0; s < count; ++s) {
    int cx = s % ShapeAtlas::kColumns, cy = s / ShapeAtlas::kColumns;
    for (int y = 0; y < ShapeAtlas::kCell; ++y)
      for (int x = 0; x < ShapeAtlas::kCell; ++x) {
        float px = -1 + (x + 0.5f) * texel, py = -1 + (y + 0.5f) * texel;
        float d = shape_distance(static_cast<SpriteShape>(s), px, py);
        // A ramp one texel wide across the outline: half a texel inside gives 1, on the edge 0.5,
        // half a texel outside 0.
        float cover = std::clamp(0.5f - d / texel, 0.0f, 1.0f);
        std::size_t at = static_cast<std::size_t>(cy * ShapeAtlas::kCell + y) * ShapeAtlas::kSize +
                         static_cast<std::size_t>(cx * ShapeAtlas::kCell + x);
        a.pixels[at] = static_cast<uint8_t>(std::lround(cover * 255));
      }
  }
  make_mips(a);
  return a;
}

void make_mips(ShapeAtlas& a) {
  // Cleared first, so a repeated call replaces the old levels.
  a.mips.clear();
  const std::vector<uint8_t>* src = &a.pixels;
  int src_size = ShapeAtlas::kSize;
  // Sizes run 640, 320, 160, 80, 40, 20, 10, 5, 2, 1. The halving rounds down, so 2 * x + 1 stays
  // within the source row.
  for (int size = ShapeAtlas::kSize / 2; size >= 1; src_size = size, size /= 2) {
    std::vector<uint8_t> level(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    // An odd row's last texel is left out, as the GL's own halving does.
    const auto big = static_cast<std::size_t>(src_size);
    for (std::size_t y = 0; y < static_cast<std::size_t>(size); ++y)
      for (std::size_t x = 0; x < static_cast<std::size_t>(size); ++x) {
        const uint8_t* r0 = src->data() + (2 * y) * big + 2 * x;
        const uint8_t* r1 = r0 + big;
        // The sum is made in int, so four bytes cannot overflow; adding 2 rounds to nearest, as
        // 255, 255, 0, 0 gives 128.
        level[y * static_cast<std::size_t>(size) + x] = static_cast<uint8_t>((r0[0] + r0[1] + r1[0] + r1[1] + 2) / 4);
      }
    a.mips.push_back(std::move(level));
    // Must be taken again after each push_back, which may move the vectors and leave the old
    // pointer dangling.
    src = &a.mips.back();
  }
}

}  // namespace engine::sdl_gl
