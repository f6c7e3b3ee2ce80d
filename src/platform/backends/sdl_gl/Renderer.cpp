// The renderer's GL side: shaders, cached meshes, the offscreen target and the passes listed in
// Renderer.h. One vertex format carries everything flat (bands, sprites, sparks, text, panels);
// a per-vertex mode picks how the fragment shader turns it into coverage, so a whole interface is
// one buffer and one draw.
#include "Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <unordered_map>

#include "Font.h"
#include "Meshes.h"
#include "Shapes.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Threads.h"
#include "platform/UI.h"

namespace engine::sdl_gl {
namespace {

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_c0;
layout(location = 3) in vec4 i_c1;
layout(location = 4) in vec4 i_c2;
layout(location = 5) in vec4 i_c3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in float i_unlit;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec4 v_color;
out float v_unlit;
void main() {
  mat4 m = mat4(i_c0, i_c1, i_c2, i_c3);
  // Model = T R S; the normal wants R S^-1, which is M S^-2.
  vec3 s2 = vec3(dot(i_c0.xyz, i_c0.xyz), dot(i_c1.xyz, i_c1.xyz), dot(i_c2.xyz, i_c2.xyz));
  v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-8)));
  v_color = i_color;
  v_unlit = i_unlit;
  gl_Position = u_view_proj * m * vec4(a_pos, 1.0);
}
)";

const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in float v_unlit;
uniform vec3 u_light_dir;
uniform float u_ambient;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, u_light_dir), 0.0);
  float light = mix(u_ambient + (1.0 - u_ambient) * diffuse, 1.0, v_unlit);
  o_color = vec4(v_color.rgb * light * v_color.a, v_color.a);
}
)";

const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_params;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_params = a_params;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

// Modes: 0 solid, 1 shape atlas, 2 distance-field glyph, 3 rounded rectangle (uv = position from
// the centre, params.xy = half size, params.z = corner radius), 4 spark glow (uv in -1..1),
// 5 the outside of a rounded rectangle (as 3, coverage inverted).
// Output is premultiplied, so the spark can be partly additive under the same blend state.
const char* kFlatFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_shapes;
uniform sampler2D u_font;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_params;
out vec4 o_color;
void main() {
  int mode = int(v_params.w + 0.5);
  float cover = 1.0;
  float keep = 1.0;
  if (mode == 1) {
    cover = texture(u_shapes, v_uv).r;
  } else if (mode == 2) {
    float d = texture(u_font, v_uv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    cover = smoothstep(0.502 - w, 0.502 + w, d);
  } else if (mode == 3 || mode == 5) {
    vec2 h = v_params.xy;
    float r = min(v_params.z, min(h.x, h.y));
    vec2 q = abs(v_uv) - h + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    cover = clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0);
    if (mode == 5) cover = 1.0 - cover;
  } else if (mode == 4) {
    float r2 = dot(v_uv, v_uv);
    cover = exp(-3.5 * r2) * step(r2, 1.0);
    keep = 0.35;
  }
  float a = v_color.a * cover;
  o_color = vec4(v_color.rgb * a, a * keep);
}
)";

struct FlatVertex {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;
  float p0, p1, p2, mode;
};
static_assert(sizeof(FlatVertex) == 40);

enum Mode { kSolid = 0, kShape = 1, kGlyph = 2, kRounded = 3, kSpark = 4, kRoundedHole = 5 };

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Column-major 4x4.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  void set_row(int row, float a, float b, float c, float d) {
    m[0 * 4 + row] = a;
    m[1 * 4 + row] = b;
    m[2 * 4 + row] = c;
    m[3 * 4 + row] = d;
  }
};

// An object's placement as origin plus scaled axes: the same as the transform's position, rotation
// and lossy scale, computed once per object rather than per glyph corner.
struct Affine {
  Vec3 origin, ax, ay, az;
  explicit Affine(const Transform& t) {
    Quat q = t.rotation();
    Vec3 s = t.lossy_scale();
    origin = t.position();
    ax = q * Vec3{s.x, 0, 0};
    ay = q * Vec3{0, s.y, 0};
    az = q * Vec3{0, 0, s.z};
  }
  Vec3 operator()(float x, float y, float z = 0) const { return origin + ax * x + ay * y + az * z; }
};

GLuint compile(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs, const char* fs, std::string* error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) { glDeleteShader(v); return 0; }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

constexpr int kMeshKinds = 5;
constexpr int kDetails = 2;
// Below this many pixels across, a round mesh is drawn with its low-detail version.
constexpr float kLowDetailPixels = 40;
constexpr float kPressedShade = 0.82f;  // a pressed button darkens by this much

}  // namespace

struct Renderer::Impl {
  GLuint mesh_prog = 0, flat_prog = 0;
  GLint mesh_view_proj = -1, mesh_light = -1, mesh_ambient = -1, flat_view_proj = -1;
  struct MeshBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei index_count = 0;
    std::vector<float> opaque, translucent;  // 21 floats per instance
  };
  MeshBuffer meshes[kMeshKinds * kDetails];  // index: kind * kDetails + detail
  float pixels_per_unit = 0;               // 0: perspective, always full detail
  GLuint flat_vao = 0, flat_vbo = 0;
  GLuint shape_tex = 0, font_tex = 0;
  ShapeAtlas shapes;
  std::unique_ptr<Font> font;

  int width = 0, height = 0, samples = 0;
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  GLuint frame_fbo = 0, frame_color = 0, frame_depth = 0;
  bool have_frame = false;

  struct Run {
    GLint first;
    GLsizei count;
    int stencil;  // 0: none
    bool clear_stencil;
  };
  std::vector<FlatVertex> verts;
  std::vector<Run> runs;
  int stencil_ref = 0;
  long* draw_calls = nullptr;

  // Camera basis for the flat layer.
  Vec3 cam_pos, cam_right{1, 0, 0}, cam_up{0, 1, 0}, cam_forward{0, 0, 1};

  ~Impl() {
    for (auto& m : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      glDeleteBuffers(1, &m.instances);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &flat_vbo);
    glDeleteVertexArrays(1, &flat_vao);
    glDeleteTextures(1, &shape_tex);
    glDeleteTextures(1, &font_tex);
    glDeleteProgram(mesh_prog);
    glDeleteProgram(flat_prog);
    release_targets();
  }

  void release_targets() {
    glDeleteFramebuffers(1, &msaa_fbo);
    glDeleteRenderbuffers(1, &msaa_color);
    glDeleteRenderbuffers(1, &msaa_depth);
    glDeleteFramebuffers(1, &frame_fbo);
    glDeleteRenderbuffers(1, &frame_color);
    glDeleteRenderbuffers(1, &frame_depth);
    msaa_fbo = msaa_color = msaa_depth = frame_fbo = frame_color = frame_depth = 0;
  }

  void ensure_targets(int w, int h) {
    if (w == width && h == height && frame_fbo) return;
    release_targets();
    width = w;
    height = h;
    have_frame = false;
    auto storage = [&](GLuint& rb, GLenum format, int s) {
      glGenRenderbuffers(1, &rb);
      glBindRenderbuffer(GL_RENDERBUFFER, rb);
      if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
      else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    };
    glGenFramebuffers(1, &frame_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
    storage(frame_color, GL_RGBA8, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frame_color);
    if (samples > 1) {
      glGenFramebuffers(1, &msaa_fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
      storage(msaa_color, GL_RGBA8, samples);
      storage(msaa_depth, GL_DEPTH24_STENCIL8, samples);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    } else {
      storage(frame_depth, GL_DEPTH24_STENCIL8, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frame_depth);
    }
  }

  GLuint draw_target() const { return samples > 1 ? msaa_fbo : frame_fbo; }

  // ------------------------------------------------------------------ flat geometry

  void vertex(Vec3 p, float u, float v, Color c, const float params[4]) {
    verts.push_back({p.x, p.y, p.z, u, v, to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a), params[0], params[1],
                     params[2], params[3]});
  }
  void add_run(std::size_t first, int stencil = 0, bool clear_stencil = false) {
    auto count = static_cast<GLsizei>(verts.size() - first);
    if (count == 0) return;
    if (!runs.empty() && stencil == 0 && !clear_stencil && runs.back().stencil == 0 &&
        !runs.back().clear_stencil && static_cast<std::size_t>(runs.back().first + runs.back().count) == first) {
      runs.back().count += count;
      return;
    }
    runs.push_back({static_cast<GLint>(first), count, stencil, clear_stencil});
  }
  void tri(Vec3 a, Vec3 b, Vec3 c, Color col) {
    const float p[4] = {0, 0, 0, kSolid};
    vertex(a, 0, 0, col, p);
    vertex(b, 0, 0, col, p);
    vertex(c, 0, 0, col, p);
  }
  // Corners counter-clockwise from the min corner; uv likewise.
  void quad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, float u0, float v0, float u1, float v1, Color c, const float params[4]) {
    vertex(p00, u0, v0, c, params);
    vertex(p10, u1, v0, c, params);
    vertex(p11, u1, v1, c, params);
    vertex(p00, u0, v0, c, params);
    vertex(p11, u1, v1, c, params);
    vertex(p01, u0, v1, c, params);
  }

  // A rectangle in an object's local plane, filled according to the sprite's shape.
  void shaped_rect(const Affine& xf, float x0, float y0, float x1, float y1, Color c, const Sprite* sprite,
                   float corner_local, Vec2 scale) {
    Vec3 p00 = xf(x0, y0), p10 = xf(x1, y0), p11 = xf(x1, y1), p01 = xf(x0, y1);
    float hx = std::fabs(x1 - x0) * 0.5f * scale.x, hy = std::fabs(y1 - y0) * 0.5f * scale.y;
    SpriteShape shape = sprite ? sprite->shape : SpriteShape::Rect;
    if (shape == SpriteShape::Rect && corner_local <= 0) shape = SpriteShape::Rect;
    if ((shape == SpriteShape::Rect && corner_local > 0) || shape == SpriteShape::RoundedRect ||
        (shape == SpriteShape::Circle && corner_local > 0) || shape == SpriteShape::RoundedHole) {
      float r = corner_local > 0 ? corner_local * scale.x : 0.35f * std::min(hx, hy);
      const float p[4] = {hx, hy, r, static_cast<float>(shape == SpriteShape::RoundedHole ? kRoundedHole : kRounded)};
      quad(p00, p10, p11, p01, -hx, -hy, hx, hy, c, p);
      return;
    }
    if (shape == SpriteShape::Rect) {
      const float p[4] = {0, 0, 0, kSolid};
      quad(p00, p10, p11, p01, 0, 0, 1, 1, c, p);
      return;
    }
    float uv[4];
    shapes.uv(shape, uv);
    const float p[4] = {0, 0, 0, kShape};
    quad(p00, p10, p11, p01, uv[0], uv[1], uv[2], uv[3], c, p);
  }

  void emit_image(const Image& img, float shade) {
    auto* rt = img.game_object().get_component<RectTransform>();
    if (!rt) return;
    Affine xf(img.transform());
    Vec3 s = img.transform().lossy_scale();
    Vec2 scale{std::fabs(s.x), std::fabs(s.y)};
    Vec2 m = rt->rect_min(), size = rt->size();
    Color c = img.color;
    c.r *= shade;
    c.g *= shade;
    c.b *= shade;
    const Sprite* sp = img.sprite.get();
    float corner = img.corner_radius;
    if (sp && img.type == ImageType::Sliced &&
        (sp->shape == SpriteShape::RoundedRect || sp->shape == SpriteShape::Circle || sp->shape == SpriteShape::RoundedHole)) {
      // Border slices are sprite pixels; a larger multiplier packs more of them into a unit, so
      // the corners get smaller, and 0 gives the largest corners the rectangle allows.
      float b = std::max(std::max(sp->border[0], sp->border[1]), std::max(sp->border[2], sp->border[3]));
      float ppu = sp->pixels_per_unit > 0 ? sp->pixels_per_unit : 100;
      float mult = img.pixels_per_unit_multiplier;
      corner = mult > 1e-4f ? b * (100.0f / ppu) / mult : 1e6f;
      if (b <= 0) corner = 0;
    }
    shaped_rect(xf, m.x, m.y, m.x + size.x, m.y + size.y, c, sp, corner, scale);
  }

  void emit_text(const Text& t, float shade) {
    if (t.text.empty() || !font) return;
    TextLayoutRequest req;
    req.text = t.text;
    req.font_size = t.font_size;
    req.align = t.align;
    req.rich = t.rich_text;
    req.bold = t.bold;
    req.color = t.color;
    if (auto* rt = t.game_object().get_component<RectTransform>()) {
      Vec2 m = rt->rect_min(), size = rt->size();
      req.box_min_x = m.x;
      req.box_min_y = m.y;
      req.box_max_x = m.x + size.x;
      req.box_max_y = m.y + size.y;
      req.wrap = true;
    }
    Affine xf(t.transform());
    const float p[4] = {0, 0, 0, kGlyph};
    for (const GlyphQuad& q : font->layout(req)) {
      Color c = q.color;
      c.r *= shade;
      c.g *= shade;
      c.b *= shade;
      quad(xf(q.x0, q.y0), xf(q.x1, q.y0), xf(q.x1, q.y1), xf(q.x0, q.y1), q.u0, q.v0, q.u1, q.v1, c, p);
    }
  }

  void emit_sprite(const SpriteRenderer& sr) {
    Affine xf(sr.transform());
    Vec3 s = sr.transform().lossy_scale();
    float hx = sr.size.x * 0.5f, hy = sr.size.y * 0.5f;
    // The corner is given in world units; shaped_rect wants it in the object's local ones.
    float sx = std::fabs(s.x) > 1e-6f ? std::fabs(s.x) : 1;
    shaped_rect(xf, -hx, -hy, hx, hy, sr.color, sr.sprite.get(), sr.corner_radius / sx, {std::fabs(s.x), std::fabs(s.y)});
  }

  void emit_sparks(const ParticleEmitter& pe) {
    Color base = pe.material ? pe.material->color : Color{1, 0.95f, 0.7f, 1};
    const float p[4] = {0, 0, 0, kSpark};
    for (const auto& s : pe.sparks()) {
      float t = s.life > 0 ? std::clamp(s.age / s.life, 0.0f, 1.0f) : 1;
      float half = pe.size * 0.8f * (1 - 0.4f * t);  // the glow reaches past the spark's core
      Color c = base;
      c.a *= 1 - t;
      Vec3 r = cam_right * half, u = cam_up * half;
      quad(s.position - r - u, s.position + r - u, s.position + r + u, s.position - r + u, -1, -1, 1, 1, c, p);
    }
  }

  void emit_line(const LineRenderer& lr) {
    const auto& src = lr.positions();
    if (src.empty() || lr.width <= 0) return;
    std::vector<Vec3> pts;
    pts.reserve(src.size());
    if (lr.world_space) {
      pts = src;
    } else {
      Affine xf(lr.transform());
      for (const Vec3& p : src) pts.push_back(xf(p.x, p.y, p.z));
    }
    Color c = lr.material ? lr.material->color : Color{};
    std::size_t first = verts.size();
    const float half = lr.width * 0.5f;
    auto flat = [&](Vec3 p) { return Vec2{dot(p, cam_right), dot(p, cam_up)}; };
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec2 a = flat(pts[i]), b = flat(pts[i + 1]);
      Vec2 d = b - a;
      float len = d.length();
      if (len < 1e-6f) continue;
      Vec3 n = cam_right * (-d.y / len * half) + cam_up * (d.x / len * half);
      tri(pts[i] - n, pts[i + 1] - n, pts[i + 1] + n, c);
      tri(pts[i] - n, pts[i + 1] + n, pts[i] + n, c);
    }
    // Round joins and caps: a disc at every point.
    constexpr int kDisc = 16;
    for (const Vec3& p : pts)
      for (int k = 0; k < kDisc; ++k) {
        float a0 = 2 * kPi * k / kDisc, a1 = 2 * kPi * (k + 1) / kDisc;
        tri(p, p + cam_right * (std::cos(a0) * half) + cam_up * (std::sin(a0) * half),
            p + cam_right * (std::cos(a1) * half) + cam_up * (std::sin(a1) * half), c);
      }
    bool clear = false;
    if (++stencil_ref > 255) {
      stencil_ref = 1;
      clear = true;
    }
    add_run(first, stencil_ref, clear);
  }

  // A straight strip in the camera's plane; guides use it so they stay visible under
  // multisampling, where one-pixel GL lines come out faint.
  void strip(Vec3 a, Vec3 b, float half, Color c) {
    Vec2 d{dot(b - a, cam_right), dot(b - a, cam_up)};
    float len = d.length();
    if (len < 1e-6f) return;
    Vec3 n = cam_right * (-d.y / len * half) + cam_up * (d.x / len * half);
    tri(a - n, b - n, b + n, c);
    tri(a - n, b + n, a + n, c);
  }

  void wire_box(const Bounds& b, float half, Color c) {
    Vec3 lo = b.min(), hi = b.max();
    auto corner = [&](int i) { return Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; };
    for (int i = 0; i < 8; ++i)
      for (int bit : {1, 2, 4})
        if (!(i & bit)) strip(corner(i), corner(i | bit), half, c);
  }

  // ------------------------------------------------------------------ drawing

  void draw_runs(const Mat4& view_proj) {
    if (verts.empty() || runs.empty()) {
      verts.clear();
      runs.clear();
      return;
    }
    glUseProgram(flat_prog);
    glUniformMatrix4fv(flat_view_proj, 1, GL_FALSE, view_proj.m);
    glBindVertexArray(flat_vao);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)), verts.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shape_tex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_tex);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Run& r : runs) {
      if (r.clear_stencil) glClear(GL_STENCIL_BUFFER_BIT);
      if (r.stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, r.stencil, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      } else {
        glDisable(GL_STENCIL_TEST);
      }
      glDrawArrays(GL_TRIANGLES, r.first, r.count);
      ++*draw_calls;
    }
    glDisable(GL_STENCIL_TEST);
    glBindVertexArray(0);
    verts.clear();
    runs.clear();
  }

  void add_instance(MeshRenderer& mr) {
    auto kind = static_cast<int>(mr.mesh);
    if (kind < 0 || kind >= kMeshKinds) return;
    const Transform& t = mr.transform();
    Vec3 s = t.lossy_scale();
    if (s.x == 0 || s.y == 0 || s.z == 0) return;  // a pin sunk to nothing
    Quat q = t.rotation();
    Vec3 ax = q * Vec3{s.x, 0, 0}, ay = q * Vec3{0, s.y, 0}, az = q * Vec3{0, 0, s.z}, o = t.position();
    Color c = mr.material ? mr.material->color : Color{};
    if (c.a <= 0) return;
    bool unlit = mr.material && mr.material->unlit;
    float across = std::max(std::max(std::fabs(s.x), std::fabs(s.y)), std::fabs(s.z)) * pixels_per_unit;
    int detail = (pixels_per_unit > 0 && across < kLowDetailPixels) ? 0 : 1;
    MeshBuffer& mb = meshes[kind * kDetails + detail];
    auto& list = c.a < 0.999f ? mb.translucent : mb.opaque;
    const float inst[21] = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, o.x, o.y, o.z, 1,
                            c.r, c.g, c.b, c.a, unlit ? 1.0f : 0.0f};
    list.insert(list.end(), inst, inst + 21);
  }

  void draw_meshes(const Mat4& view_proj) {
    glUseProgram(mesh_prog);
    glUniformMatrix4fv(mesh_view_proj, 1, GL_FALSE, view_proj.m);
    // Light from above, a little from the lower left of the screen, so pins read as round.
    Vec3 l = normalized(Vec3{-0.35f, 1.0f, -0.45f});
    glUniform3f(mesh_light, l.x, l.y, l.z);
    glUniform1f(mesh_ambient, 0.5f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      for (auto& m : meshes) {
        auto& list = pass == 0 ? m.opaque : m.translucent;
        if (list.empty()) continue;
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(float)), list.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size() / 21));
        ++*draw_calls;
        list.clear();
      }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  Impl& s = *r->impl_;
  s.draw_calls = &r->draw_calls_;
  // The icon atlas is drawn on another thread while the font bakes on this one (in line where
  // there are no threads).
  auto atlas = std::async(kHaveThreads ? std::launch::async : std::launch::deferred, build_shape_atlas);
  s.font = Font::load(std::string(TAUT_FONT_DIR) + "/DejaVuSans.ttf", std::string(TAUT_FONT_DIR) + "/DejaVuSans-Bold.ttf", error);
  if (!s.font) return nullptr;
  s.mesh_prog = link(kMeshVertex, kMeshFragment, error);
  s.flat_prog = link(kFlatVertex, kFlatFragment, error);
  if (!s.mesh_prog || !s.flat_prog) return nullptr;
  s.mesh_view_proj = glGetUniformLocation(s.mesh_prog, "u_view_proj");
  s.mesh_light = glGetUniformLocation(s.mesh_prog, "u_light_dir");
  s.mesh_ambient = glGetUniformLocation(s.mesh_prog, "u_ambient");
  s.flat_view_proj = glGetUniformLocation(s.flat_prog, "u_view_proj");
  glUseProgram(s.flat_prog);
  glUniform1i(glGetUniformLocation(s.flat_prog, "u_shapes"), 0);
  glUniform1i(glGetUniformLocation(s.flat_prog, "u_font"), 1);

  for (int k = 0; k < kMeshKinds * kDetails; ++k) {
    auto& m = s.meshes[k];
    MeshData mesh = build_mesh(static_cast<MeshKind>(k / kDetails), k % kDetails);
    const std::vector<MeshVertex>& v = mesh.vertices;
    m.index_count = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei stride = 21 * sizeof(float);
    for (int a = 0; a < 6; ++a) {
      GLuint loc = static_cast<GLuint>(2 + a);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(static_cast<std::size_t>(a) * 4 * sizeof(float)));
      glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20 * sizeof(float)));
    glVertexAttribDivisor(7, 1);
  }
  glBindVertexArray(0);

  glGenVertexArrays(1, &s.flat_vao);
  glBindVertexArray(s.flat_vao);
  glGenBuffers(1, &s.flat_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.flat_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, p0)));
  glBindVertexArray(0);

  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  s.shapes = atlas.get();
  glGenTextures(1, &s.shape_tex);
  glBindTexture(GL_TEXTURE_2D, s.shape_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ShapeAtlas::kSize, ShapeAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, s.shapes.pixels.data());
  for (std::size_t level = 0; level < s.shapes.mips.size(); ++level) {
    int size = ShapeAtlas::kSize >> (level + 1);
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level + 1), GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, s.shapes.mips[level].data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  s.shapes.pixels = {};
  s.shapes.mips = {};

  glGenTextures(1, &s.font_tex);
  glBindTexture(GL_TEXTURE_2D, s.font_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s.font->atlas_width(), s.font->atlas_height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               s.font->atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  s.samples = std::min(4, static_cast<int>(max_samples));
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "GL error " + std::to_string(e) + " while setting up the renderer";
    return nullptr;
  }
  return r;
}

namespace {

Mat4 camera_matrix(const Camera& cam, float aspect) {
  const Transform& t = cam.transform();
  Vec3 c = t.position(), r = t.right(), u = t.up(), f = t.forward();
  float n = cam.near_clip, fa = cam.far_clip > cam.near_clip ? cam.far_clip : cam.near_clip + 1;
  Mat4 m;
  if (cam.orthographic) {
    float hh = cam.view_half_height(), hw = hh * aspect;
    float k = 2 / (fa - n);
    m.set_row(0, r.x / hw, r.y / hw, r.z / hw, -dot(c, r) / hw);
    m.set_row(1, u.x / hh, u.y / hh, u.z / hh, -dot(c, u) / hh);
    m.set_row(2, f.x * k, f.y * k, f.z * k, -k * (dot(c, f) + n) - 1);
    m.set_row(3, 0, 0, 0, 1);
  } else {
    float th = std::tan(cam.field_of_view * 0.5f * kDegToRad), tw = th * aspect;
    float a = (fa + n) / (fa - n), b = -2 * fa * n / (fa - n);
    m.set_row(0, r.x / tw, r.y / tw, r.z / tw, -dot(c, r) / tw);
    m.set_row(1, u.x / th, u.y / th, u.z / th, -dot(c, u) / th);
    m.set_row(2, f.x * a, f.y * a, f.z * a, -a * dot(c, f) + b);
    m.set_row(3, f.x, f.y, f.z, -dot(c, f));
  }
  return m;
}

Mat4 screen_matrix(float w, float h) {
  Mat4 m;
  m.set_row(0, 2 / w, 0, 0, -1);
  m.set_row(1, 0, 2 / h, 0, -1);
  m.set_row(2, 0, 0, 0, 0);
  m.set_row(3, 0, 0, 0, 1);
  return m;
}

bool on_screen_canvas(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->transform().parent())
    if (const Canvas* c = p->get_component<Canvas>()) return c->screen_space;
  return false;
}

float pressed_shade(const Graphic& g) {
  const Button* b = g.game_object().get_component<Button>();
  return b && b->pressed_visual() ? kPressedShade : 1.0f;
}

}  // namespace

void Renderer::render(Engine& engine, Vec2 drawable, bool guides) {
  Impl& s = *impl_;
  draw_calls_ = 0;
  int w = std::max(1, static_cast<int>(drawable.x)), h = std::max(1, static_cast<int>(drawable.y));
  s.ensure_targets(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, s.draw_target());
  glViewport(0, 0, w, h);
  Scene* scene = engine.scene();
  Camera* cam = scene ? engine.main_camera() : nullptr;
  if (cam && !cam->is_active_and_enabled()) cam = nullptr;
  Color bg = cam ? cam->background : Camera{}.background;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClearDepthf(1);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  s.stencil_ref = 0;

  if (scene && cam) {
    const Transform& ct = cam->transform();
    s.cam_pos = ct.position();
    s.cam_right = ct.right();
    s.cam_up = ct.up();
    s.cam_forward = ct.forward();
    Mat4 view_proj = camera_matrix(*cam, static_cast<float>(w) / static_cast<float>(h));
    s.pixels_per_unit = cam->orthographic ? static_cast<float>(h) / (2 * cam->view_half_height()) : 0;

    struct Item {
      int order;
      float depth;
      std::size_t seq;
      int kind;  // 0 line, 1 sprite, 2 sparks, 3 text, 4 image
      Component* c;
    };
    std::vector<Item> items;
    scene->for_each_object(false, [&](GameObject& o) {
      for (auto& up : o.components()) {
        Component* c = up.get();
        if (!c->enabled() || c->destroy_pending()) continue;
        float depth = dot(o.transform().position() - s.cam_pos, s.cam_forward);
        if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
          s.add_instance(*mr);
        } else if (auto* lr = dynamic_cast<LineRenderer*>(c)) {
          // A band's own position says little; its points say where it is.
          if (lr->position_count() > 0) depth = dot(lr->world_space ? lr->position(0) : o.transform().position(), s.cam_forward) - dot(s.cam_pos, s.cam_forward);
          items.push_back({lr->sorting_order, depth, items.size(), 0, c});
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
          items.push_back({sr->sorting_order, depth, items.size(), 1, c});
        } else if (auto* pe = dynamic_cast<ParticleEmitter*>(c)) {
          if (!pe->sparks().empty()) items.push_back({0, depth, items.size(), 2, c});
        } else if (dynamic_cast<Text*>(c) || dynamic_cast<Image*>(c)) {
          if (!on_screen_canvas(o)) items.push_back({0, depth, items.size(), dynamic_cast<Text*>(c) ? 3 : 4, c});
        }
      }
      return true;
    });
    s.draw_meshes(view_proj);

    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      return a.depth > b.depth;
    });
    for (const Item& it : items) {
      std::size_t first = s.verts.size();
      switch (it.kind) {
        case 0: s.emit_line(*static_cast<LineRenderer*>(it.c)); continue;
        case 1: s.emit_sprite(*static_cast<SpriteRenderer*>(it.c)); break;
        case 2: s.emit_sparks(*static_cast<ParticleEmitter*>(it.c)); break;
        case 3: s.emit_text(*static_cast<Text*>(it.c), 1); break;
        case 4: s.emit_image(*static_cast<Image*>(it.c), 1); break;
      }
      s.add_run(first);
    }
    s.draw_runs(view_proj);

    if (guides) {
      Guides g;
      for (Component* c : scene->components_in_order(false))
        if (c->is_active_and_enabled()) c->on_draw_guides(g);
      for (Collider* col : scene->colliders())
        if (col->is_active_and_enabled()) g.wire_cube(col->world_bounds().center, col->world_bounds().size, Color{0.3f, 1, 0.45f, 1});
      std::size_t first = s.verts.size();
      // Two pixels wide, whatever the zoom.
      float half = cam->orthographic ? cam->view_half_height() / static_cast<float>(h) * 1.5f : 0.01f;
      for (const auto& b : g.boxes) s.wire_box(b.bounds, half, b.color);
      for (const auto& l : g.lines) s.strip(l.a, l.b, half, l.color);
      s.add_run(first);
      s.draw_runs(view_proj);
    }
  }

  if (scene) {
    std::size_t first = s.verts.size();
    for (Graphic* g : ui_draw_order(*scene)) {
      if (auto* img = dynamic_cast<Image*>(g)) s.emit_image(*img, pressed_shade(*g));
      else if (auto* txt = dynamic_cast<Text*>(g)) s.emit_text(*txt, pressed_shade(*g));
    }
    s.add_run(first);
    s.draw_runs(screen_matrix(static_cast<float>(w), static_cast<float>(h)));
  }

  if (s.samples > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frame_fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s.have_frame = true;
}

void Renderer::show(Vec2 drawable) {
  Impl& s = *impl_;
  if (!s.have_frame) return;
  int w = static_cast<int>(drawable.x), h = static_cast<int>(drawable.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::read_frame(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& s = *impl_;
  if (!s.have_frame) return false;
  width = s.width;
  height = s.height;
  std::vector<uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame_fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row, raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::sdl_gl
