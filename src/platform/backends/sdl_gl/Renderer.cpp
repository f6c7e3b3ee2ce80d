// The renderer's GL side: shaders, cached meshes, the offscreen target and the passes listed in
// Renderer.h. One vertex format carries everything flat (bands, sprites, sparks, text, panels);
// a per-vertex mode picks how the fragment shader turns it into coverage, so a whole interface is
// one buffer and one draw.
#include "Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <unordered_map>

#include "Font.h"
#include "Prebaked.h"
#include "Shader.h"
#include "Solids.h"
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
// 5 the outside of a rounded rectangle (as 3, coverage inverted), 6 line segment with round ends
// (uv = position along and across it from its start, params.x = half width, params.y = length).
// Output is premultiplied, so the spark can be partly additive under the same blend state.
// Compiled as it is, the mode comes from the vertex; with MODE defined, the program draws that
// mode alone: a software rasteriser runs every branch for every pixel, so the world layer's
// bands, badges and numbers each go through a program with only their own branch.
const char* kFlatFragment = R"(
precision highp float;
uniform sampler2D u_shapes;
uniform sampler2D u_font;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_params;
out vec4 o_color;
void main() {
#ifdef MODE
  const int mode = MODE;
#else
  int mode = int(v_params.w + 0.5);
#endif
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
  } else if (mode == 6) {
    float along = max(max(-v_uv.x, v_uv.x - v_params.y), 0.0);
    float d = length(vec2(along, v_uv.y)) - v_params.x;
    cover = clamp(0.5 - d / max(fwidth(d), 1e-6), 0.0, 1.0);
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

enum Mode { kSolid = 0, kShape = 1, kGlyph = 2, kRounded = 3, kSpark = 4, kRoundedHole = 5, kLine = 6 };
constexpr int kModes = 7;

// Links the flat program, for every mode (mode < 0) or for one.
GLuint link_flat(int mode, std::string* error) {
  std::string fragment = "#version 300 es\n";
  if (mode >= 0) fragment += "#define MODE " + std::to_string(mode) + "\n";
  fragment += kFlatFragment;
  GLuint id = link_program(kFlatVertex, fragment.c_str(), error);
  if (!id) return 0;
  glUseProgram(id);
  glUniform1i(glGetUniformLocation(id, "u_shapes"), 0);
  glUniform1i(glGetUniformLocation(id, "u_font"), 1);
  return id;
}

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

// The driver's name for what draws, empty when it gives none.
std::string renderer_name() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

// Mesa's llvmpipe and softpipe, and the usual CPU implementations of GL ES.
bool software_rasteriser(const std::string& n) {
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (n.find(soft) != std::string::npos) return true;
  return false;
}

// How many threads the software rasteriser draws with: Mesa's threaded one takes its count from
// the environment or else one a core; any other draws on the calling thread alone.
int software_threads(const std::string& renderer) {
  if (renderer.find("llvmpipe") == std::string::npos) return 1;
  if (const char* set = std::getenv("LP_NUM_THREADS")) {
    char* end = nullptr;
    long n = std::strtol(set, &end, 10);
    if (end != set && *end == '\0' && n >= 0) return static_cast<int>(std::min(n, 1024L));
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

// The kept picture of still solids pays on a software rasteriser with as many threads as were
// tried. Measured on the board with twenty bands and a wave, once it copied into the window as
// memory (frame median and p99 in ms, kept / drawn; CPU a frame about 6 / 10 ms): 1.64 and 2.84 /
// 1.95 and 2.34 with 8 threads, 1.88 and 4.0 / 2.64 and 7.1 with 15. Before that, when its copy
// into the window was a flip, it paid with up to 6 threads only.
constexpr int kMostRasteriserThreadsMeasured = 15;

constexpr float kPressedShade = 0.82f;  // a pressed button darkens by this much
constexpr GLenum kBgra = 0x80E1;          // GL_BGRA_EXT
constexpr GLenum kFramebufferFlipY = 0x8BBB;  // GL_FRAMEBUFFER_FLIP_Y_MESA

bool has_extension(const char* name) {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i)
    if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))); e && std::strcmp(e, name) == 0)
      return true;
  return false;
}

// Puts the frame's colour on the window: one triangle over the whole of it, each pixel the
// frame's texel under it. A copy between formats (the window's is the window system's choice) is
// a slow per-pixel conversion on one thread of a software rasteriser; this is parallel.
const char* kShowVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kShowFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_frame;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = texture(u_frame, v_uv); }
)";

}  // namespace

struct Renderer::Impl {
  struct FlatProgram {
    GLuint id = 0;
    GLint view_proj = -1;
    bool failed = false;
  };
  FlatProgram flat;                 // every mode, taken from the vertex
  FlatProgram flat_mode[kModes];  // one mode each, made when first drawn
  // How many of those the frame being drawn may still make. None for the first frame, which
  // should not wait for them, and at most one for each later one, so that no frame waits for more.
  int programs_to_make = 0;
  std::unique_ptr<Solids> solids;
  float pixels_per_unit = 0;  // 0: perspective
  GLuint flat_vao = 0, flat_vbo = 0;
  GLuint shape_tex = 0, font_tex = 0;
  ShapeAtlas shapes;
  std::unique_ptr<Font> font;

  int width = 0, height = 0, samples = 0;
  bool software = false, window_depth_stencil = false;
  // The frame in blue-green-red order, a software window's own: it is shown by a plain copy
  // rather than a pass that converts every pixel.
  bool bgra = false;
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  GLuint frame_fbo = 0, frame_color = 0, frame_depth = 0;  // frame_color: a texture, to show
  GLuint show_prog = 0, show_vao = 0;
  bool have_frame = false;
  // The still background: the clear and the first solids in drawing order, kept while they stay
  // exactly as they were and copied in instead of drawn again. Only without multisampling, as GL
  // ES 3.0 copies between multisampled targets in no way. On only for a software rasteriser (see
  // kMostRasteriserThreadsMeasured): a GPU has the fill to spare. Its target costs 4 MiB at 540x960
  // and its first use (a new target, programs compiled again for its format) a few milliseconds
  // of the frame that starts it.
  bool reuse = false;
  // A frame being drawn again to be read back: from nothing, never over the kept picture, so that
  // what is read is the same whether the picture is in use or not (see draw_solids).
  bool redrawing = false;
  // Sets a parameter of the bound framebuffer (glFramebufferParameteriMESA), where the driver
  // can keep a target's rows top first as the window's are; else null.
  void(GL_APIENTRY* framebuffer_parameter)(GLenum, GLenum, GLint) = nullptr;
  // The first frame is drawn the plain way: through the one program for every flat mode, and
  // without the kept picture. Those and the programs of one mode each pay back over many frames,
  // but making them (the programs, the targets and the driver's code for each) would hold the
  // first frame back by tens of milliseconds on a software rasteriser; the programs are made
  // between the frames after it where there is time (prepare_ahead), else one a frame.
  bool first_frame = true;
  GLuint still_fbo = 0, still_color = 0, still_depth = 0;
  bool still_empty = true;  // the kept picture is of no solids, or not yet made
  Color still_background;

  // One thing drawn flat (a line, a sprite, a text, ...), in drawing order: verts[first, first +
  // count), all of one mode. `stencil`: drawn so that it covers no pixel twice.
  struct Run {
    GLint first;
    GLsizei count;
    bool stencil;
  };
  std::vector<FlatVertex> verts;
  std::vector<Run> runs;
  int stencil_ref = 0;
  // What draw_runs works with, kept from frame to frame for their memory.
  struct Box {
    float x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void take(const Box& o) {
      x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
      x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
  };
  struct Layer {
    Box bounds;
    std::vector<std::size_t> members;
  };
  bool batch = true;  // see Renderer::batch_flat_layer
  std::vector<Box> run_boxes;
  std::vector<Layer> layers;
  std::vector<FlatVertex> ordered;
  long* draw_calls = nullptr;

  // Camera basis for the flat layer.
  Vec3 cam_pos, cam_right{1, 0, 0}, cam_up{0, 1, 0}, cam_forward{0, 0, 1};

  ~Impl() {
    glDeleteBuffers(1, &flat_vbo);
    glDeleteVertexArrays(1, &flat_vao);
    glDeleteTextures(1, &shape_tex);
    glDeleteTextures(1, &font_tex);
    glDeleteProgram(flat.id);
    for (const FlatProgram& p : flat_mode) glDeleteProgram(p.id);
    glDeleteProgram(show_prog);
    glDeleteVertexArrays(1, &show_vao);
    release_targets();
  }

  void release_targets() {
    glDeleteFramebuffers(1, &msaa_fbo);
    glDeleteRenderbuffers(1, &msaa_color);
    glDeleteRenderbuffers(1, &msaa_depth);
    glDeleteFramebuffers(1, &frame_fbo);
    glDeleteTextures(1, &frame_color);
    glDeleteRenderbuffers(1, &frame_depth);
    msaa_fbo = msaa_color = msaa_depth = frame_fbo = frame_color = frame_depth = 0;
    release_still();
  }

  void release_still() {
    glDeleteFramebuffers(1, &still_fbo);
    glDeleteTextures(1, &still_color);
    glDeleteRenderbuffers(1, &still_depth);
    still_fbo = still_color = still_depth = 0;
    still_empty = true;
  }

  bool reusing() const { return reuse && samples <= 1 && !first_frame && !redrawing; }

  // Without multisampling the frame is drawn straight into the window: no copy per frame and no
  // second frame's worth of memory.
  bool direct() const { return samples <= 1 && window_depth_stencil; }

  // Makes the next program of one mode still missing, and has the driver make its code for the
  // frame's target and the flat layer's state by drawing one triangle through it that falls
  // wholly outside the view. False when none is missing.
  bool prepare_ahead() {
    if (!have_frame) return false;
    for (int mode = 0; mode < kModes; ++mode) {
      FlatProgram& p = flat_mode[mode];
      if (p.id || p.failed) continue;
      programs_to_make = 1;
      flat_for(mode);
      programs_to_make = 0;
      if (!p.id) return true;
      const float params[4] = {0, 0, 0, static_cast<float>(mode)};
      verts.clear();
      for (Vec3 corner : {Vec3{3, 3, 0}, Vec3{4, 3, 0}, Vec3{3, 4, 0}}) vertex(corner, 0, 0, Color{}, params);
      glBindFramebuffer(GL_FRAMEBUFFER, draw_target());
      glViewport(0, 0, width, height);
      glDisable(GL_CULL_FACE);
      glDisable(GL_STENCIL_TEST);
      bind_flat_state(verts);
      glUseProgram(p.id);
      glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, Mat4{}.m);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      verts.clear();
      return true;
    }
    return false;
  }

  // The vertex buffer filled with `v`, the atlases bound and the flat layer's blend and depth set.
  void bind_flat_state(const std::vector<FlatVertex>& v) {
    glBindVertexArray(flat_vao);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shape_tex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_tex);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  GLuint draw_target() const { return direct() ? 0 : samples > 1 ? msaa_fbo : frame_fbo; }

  void storage(GLuint& rb, GLenum format, int s) const {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  }

  void color_texture(GLuint& tex) const {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (bgra) glTexImage2D(GL_TEXTURE_2D, 0, kBgra, width, height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
    else glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Shows the frame's colour on the window, `w` by `h` pixels; false where the program to do it
  // cannot be made.
  bool show_frame(int w, int h) {
    if (!show_prog) {
      std::string error;
      show_prog = link_program(kShowVertex, kShowFragment, &error);
      if (!show_prog) return false;
      glUseProgram(show_prog);
      glUniform1i(glGetUniformLocation(show_prog, "u_frame"), 0);
      glGenVertexArrays(1, &show_vao);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(show_prog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame_color);
    glBindVertexArray(show_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return true;
  }

  void ensure_targets(int w, int h) {
    if (w == width && h == height && (frame_fbo || direct())) return;
    release_targets();
    width = w;
    height = h;
    have_frame = false;
    if (direct()) return;
    glGenFramebuffers(1, &frame_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
    color_texture(frame_color);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_color, 0);
    if (bgra && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // The extension gives the format but this driver cannot draw into it.
      while (glGetError() != GL_NO_ERROR) {}
      bgra = false;
      glDeleteTextures(1, &frame_color);
      color_texture(frame_color);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_color, 0);
    }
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

  // Where a frame drawn into the window is drawn again when it is read back, made on first use.
  void ensure_capture_target() {
    if (frame_fbo) return;
    glGenFramebuffers(1, &frame_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
    color_texture(frame_color);
    storage(frame_depth, GL_DEPTH24_STENCIL8, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frame_depth);
  }

  void clear(Color bg) {
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepthf(1);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  // Clears `target` to `bg` and draws the prepared solids into it, the still ones from the kept
  // picture. The picture is the same as drawing them all: what is copied in is what drawing the
  // same objects over the same clear made before. Returns the number of draw calls.
  int draw_solids(GLuint target, Color bg, std::size_t count) {
    int calls = 0;
    std::size_t kept = 0;
    if (reusing()) {
      if (!still_empty && std::memcmp(&still_background, &bg, sizeof bg) == 0) kept = solids->kept_valid();
      std::size_t still = solids->still();
      if (still > kept) {
        // More of the frame has stood still: the kept picture grows by it, or starts again.
        ensure_still_target();
        glBindFramebuffer(GL_FRAMEBUFFER, still_fbo);
        if (kept == 0) clear(bg);
        calls += solids->draw(kept, still);
        solids->keep(still);
        still_background = bg;
        still_empty = false;
        kept = still;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (kept > 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, still_fbo);
      glDepthMask(GL_TRUE);
      glStencilMask(0xff);
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, target);
    } else {
      clear(bg);
    }
    return calls + solids->draw(kept, count);
  }

  // The window keeps its rows top first, the reverse of a target of our own, so a copy from ours
  // into it is a flip, which Mesa's software rasteriser does pixel by pixel through a shader (on
  // the full board about 2 ms of its threads' time for the colour and as much again for depth and
  // stencil), where a copy between targets of one row order is a copy of memory. Where the frame
  // goes to the window, the kept picture is made in the window's row order when the driver can:
  // it is then drawn as the window would be, and copied in row for row.
  void ensure_still_target() {
    if (still_fbo) return;
    glGenFramebuffers(1, &still_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, still_fbo);
    if (direct() && framebuffer_parameter) framebuffer_parameter(GL_FRAMEBUFFER, kFramebufferFlipY, 1);
    color_texture(still_color);  // as the frame's, so that it copies in byte for byte
    storage(still_depth, GL_DEPTH24_STENCIL8, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, still_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, still_depth);
  }

  // ------------------------------------------------------------------ flat geometry

  void vertex(Vec3 p, float u, float v, Color c, const float params[4]) {
    verts.push_back({p.x, p.y, p.z, u, v, to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a), params[0], params[1],
                     params[2], params[3]});
  }
  // Ends one thing drawn flat: the vertices from `first` on, split where their mode changes.
  // A thing with no opacity at any corner is left out: every mode's output is premultiplied by
  // the vertex alpha, so it would leave each pixel as it was, yet a software rasteriser would
  // still shade and blend every one of them (a faded-out glow over the screen is a whole frame's).
  void add_run(std::size_t first, bool stencil = false) {
    if (std::all_of(verts.begin() + static_cast<std::ptrdiff_t>(first), verts.end(), [](const FlatVertex& v) { return v.a == 0; })) {
      verts.resize(first);
      return;
    }
    for (std::size_t at = first, end = verts.size(); at < end;) {
      std::size_t next = at + 3;
      while (next < end && verts[next].mode == verts[at].mode) next += 3;
      runs.push_back({static_cast<GLint>(at), static_cast<GLsizei>(next - at), stencil});
      at = next;
    }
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
      if (t.shrink_to_fit) {
        req.wrap = false;
        req.font_size = font->fitting_size(req);
      }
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
    const float half = lr.width * 0.5f;
    // Each segment is a quad with room for the soft edge, cut by the shader to a segment with
    // round ends, so that joins and caps need no triangles of their own.
    const float reach = half + 1.5f * world_per_pixel(half);
    auto flat = [&](Vec3 q) { return Vec2{dot(q, cam_right), dot(q, cam_up)}; };
    std::size_t first = verts.size();
    for (std::size_t i = 0; i + 1 < pts.size() || i == 0; ++i) {
      std::size_t j = std::min(i + 1, pts.size() - 1);  // a line of one point is a dot
      Vec2 d = flat(pts[j]) - flat(pts[i]);
      float len = d.length();
      Vec2 along = len > 1e-6f ? d * (1 / len) : Vec2{1, 0};
      Vec3 t = cam_right * along.x + cam_up * along.y, n = cam_right * -along.y + cam_up * along.x;
      const float p[4] = {half, len, 0, kLine};
      Vec3 a = pts[i], b = pts[j];
      Vec3 q00 = a - (t + n) * reach, q10 = b + (t - n) * reach, q11 = b + (t + n) * reach, q01 = a + (n - t) * reach;
      quad(q00, q10, q11, q01, -reach, -reach, len + reach, reach, c, p);
    }
    // Where the segments of a translucent line overlap, the stencil keeps the line from
    // covering a pixel twice; an opaque one would not show it, and goes in the common batch.
    add_run(first, c.a < 0.999f);
  }

  // World units across one pixel of the target, or a share of the given size under perspective.
  float world_per_pixel(float size) const { return pixels_per_unit > 0 ? 1 / pixels_per_unit : size * 0.25f; }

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

  // Glyphs the font baked for this pass's text go into the atlas texture (bound) before it draws.
  void upload_glyphs() {
    for (const Font::NewGlyph& g : font->take_new_glyphs())
      glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.w, g.h, GL_RED, GL_UNSIGNED_BYTE, g.pixels.data());
  }

  // The program for vertices of `mode`: its own where it can be made, else the one for all.
  FlatProgram& flat_for(int mode) {
    if (mode < 0 || mode >= kModes) return flat;
    FlatProgram& p = flat_mode[mode];
    if (!p.id && !p.failed && programs_to_make > 0) {
      --programs_to_make;
      std::string error;
      p.id = link_flat(mode, &error);
      p.failed = p.id == 0;
      if (p.id) p.view_proj = glGetUniformLocation(p.id, "u_view_proj");
    }
    return p.id ? p : flat;
  }

  // Where a run's vertices land on the target, in normalised device coordinates, widened by two
  // pixels so that runs that share no pixel are told apart with room to spare; a run with a vertex
  // behind a perspective eye reaches everywhere.
  Box box_of(const Run& r, const Mat4& m) const {
    const float wide = 1e30f, mx = 4.0f / static_cast<float>(width), my = 4.0f / static_cast<float>(height);
    Box b{wide, wide, -wide, -wide};
    for (GLint i = r.first; i < r.first + r.count; ++i) {
      const FlatVertex& v = verts[static_cast<std::size_t>(i)];
      const float* a = m.m;
      float x = a[0] * v.x + a[4] * v.y + a[8] * v.z + a[12];
      float y = a[1] * v.x + a[5] * v.y + a[9] * v.z + a[13];
      float w = a[3] * v.x + a[7] * v.y + a[11] * v.z + a[15];
      if (!(w > 1e-6f)) return {-wide, -wide, wide, wide};
      x /= w;
      y /= w;
      b.x0 = std::min(b.x0, x - mx), b.y0 = std::min(b.y0, y - my);
      b.x1 = std::max(b.x1, x + mx), b.y1 = std::max(b.y1, y + my);
    }
    return b;
  }

  // Draws the queued runs, the picture the same as drawing them one by one in order, in as few
  // draws as that allows. Each run goes into the first layer above every earlier run it overlaps,
  // so runs of one layer share no pixel and may be drawn in any order: a layer's runs of one kind
  // (program, and stencil or not) are one draw, and runs that cover no pixel twice share one
  // stencil value. A board's bands, badges and numbers, or a menu's buttons and labels, stack a
  // few layers deep however many there are. `by_mode`: each mode through its own program, which
  // pays where the pixels are many (the world layer, and the interface, whose panels cover most
  // of the screen: a menu costs about a third of what it does through the program for every mode).
  void draw_runs(const Mat4& view_proj, bool by_mode) {
    if (verts.empty() || runs.empty()) {
      verts.clear();
      runs.clear();
      return;
    }
    const bool split = by_mode && !first_frame;
    run_boxes.clear();
    for (Layer& l : layers) l.members.clear();
    std::size_t used = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      run_boxes.push_back(box_of(runs[i], view_proj));
      const Box& b = run_boxes.back();
      std::size_t at = batch ? 0 : used;
      for (std::size_t l = batch ? used : 0; l-- > 0;) {
        const Layer& layer = layers[l];
        if (!layer.bounds.meets(b)) continue;
        bool meets = false;
        for (std::size_t j = 0; j < layer.members.size() && !meets; ++j) meets = run_boxes[layer.members[j]].meets(b);
        if (meets) {
          at = l + 1;
          break;
        }
      }
      if (at == used) {
        if (layers.size() == used) layers.emplace_back();
        layers[used].bounds = b;
        ++used;
      } else {
        layers[at].bounds.take(b);
      }
      layers[at].members.push_back(i);
    }
    // The kind of a run: its program's mode (or -1, the one for every mode), and stencil or not.
    auto kind = [&](const Run& r) {
      int mode = split ? static_cast<int>(verts[static_cast<std::size_t>(r.first)].mode + 0.5f) : -1;
      return (mode + 1) * 2 + (r.stencil ? 1 : 0);
    };
    struct Draw {
      GLint first;
      GLsizei count;
      int kind;
      int stencil;     // the stencil value, 0 for none
      bool clear;      // the stencil buffer is cleared first
    };
    std::vector<Draw> draws;
    ordered.clear();
    int last_kind = -1;
    for (std::size_t l = 0; l < used; ++l) {
      std::vector<std::size_t>& members = layers[l].members;
      // A layer's runs by kind: the kind the last layer ended with first, so that its draw goes
      // on, and last a kind the next layer has, so that the next one's can; runs of a kind in
      // their order.
      auto in_next = [&](int k) {
        if (l + 1 >= used) return false;
        for (std::size_t j : layers[l + 1].members)
          if (kind(runs[j]) == k) return true;
        return false;
      };
      auto rank = [&](int k) { return k == last_kind ? 0 : in_next(k) ? 2 : 1; };
      std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
        const int ka = kind(runs[a]), kb = kind(runs[b]);
        const int ra = rank(ka), rb = rank(kb);
        return ra != rb ? ra < rb : ka < kb;
      });
      bool stencil_taken = false, clear = false;
      int stencil = 0;
      for (std::size_t i : members) {
        const Run& r = runs[i];
        const int k = kind(r);
        if (r.stencil && !stencil_taken) {
          stencil_taken = true;
          if (++stencil_ref > 255) {
            stencil_ref = 1;
            clear = true;
          }
          stencil = stencil_ref;
        }
        const int ref = r.stencil ? stencil : 0;
        // A stencilled draw goes on into the next layer only with the same value, which it never has.
        if (draws.empty() || draws.back().kind != k || draws.back().stencil != ref) {
          draws.push_back({static_cast<GLint>(ordered.size()), 0, k, ref, r.stencil && clear});
          if (r.stencil) clear = false;
        }
        ordered.insert(ordered.end(), verts.begin() + r.first, verts.begin() + r.first + r.count);
        draws.back().count += r.count;
        last_kind = k;
      }
    }
    bind_flat_state(ordered);
    upload_glyphs();
    GLuint bound = 0;
    for (const Draw& d : draws) {
      if (d.clear) glClear(GL_STENCIL_BUFFER_BIT);
      if (d.stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, d.stencil, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      } else {
        glDisable(GL_STENCIL_TEST);
      }
      FlatProgram& p = flat_for(d.kind / 2 - 1);
      if (p.id != bound) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, view_proj.m);
        bound = p.id;
      }
      glDrawArrays(GL_TRIANGLES, d.first, d.count);
      ++*draw_calls;
    }
    glDisable(GL_STENCIL_TEST);
    glBindVertexArray(0);
    verts.clear();
    runs.clear();
  }

};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

class RendererAssets {
 public:
  std::future<ShapeAtlas> shapes;
  std::future<std::unique_ptr<Font>> font;
  std::string font_error;  // written by the font's task before its future is ready
};

namespace {
// The atlas the build drew, else drawn now.
ShapeAtlas shape_atlas() {
  const PrebakedShapes& baked = prebaked_shapes();
  ShapeAtlas a;
  const auto size = static_cast<std::size_t>(ShapeAtlas::kSize) * ShapeAtlas::kSize;
  if (!baked.packed || !unpack_bytes(baked.packed, baked.packed_size, size, a.pixels)) return build_shape_atlas();
  make_mips(a);
  return a;
}
}  // namespace

std::shared_ptr<RendererAssets> Renderer::prepare_assets(const std::string& font_dir) {
  // Where there are no threads they are made in line, when the renderer asks for them.
  const auto policy = kHaveThreads ? std::launch::async : std::launch::deferred;
  auto assets = std::make_shared<RendererAssets>();
  assets->shapes = std::async(policy, shape_atlas);
  RendererAssets* a = assets.get();
  assets->font = std::async(policy, [a, dir = font_dir.empty() ? std::string(TAUT_FONT_DIR) : font_dir] {
    auto font = Font::load(dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", &a->font_error);
    // Glyphs the build baked from other font files are no use; then the common ones are baked
    // here, ahead of the text that asks for them.
    if (font && !font->use_prebaked(prebaked_font()) && kHaveThreads) font->bake_common();
    return font;
  });
  return assets;
}

std::unique_ptr<Renderer> Renderer::create(const std::shared_ptr<RendererAssets>& assets, bool window_depth_stencil,
                                           void* (*gl_proc_address)(const char*), std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  Impl& s = *r->impl_;
  s.window_depth_stencil = window_depth_stencil;
  s.draw_calls = &r->draw_calls_;
  s.font = assets->font.get();
  if (!s.font) {
    if (error) *error = assets->font_error;
    return nullptr;
  }
  s.solids = Solids::create(error);
  s.flat.id = link_flat(-1, error);
  if (!s.solids || !s.flat.id) return nullptr;
  s.flat.view_proj = glGetUniformLocation(s.flat.id, "u_view_proj");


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
  s.shapes = assets->shapes.get();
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
  {
    // Empty but for the glyphs baked so far (in a build that bakes them, every label glyph); text
    // asks for the rest, see upload_glyphs().
    std::vector<uint8_t> atlas(static_cast<std::size_t>(Font::kAtlasWidth) * Font::kAtlasHeight, 0);
    for (const Font::NewGlyph& g : s.font->take_new_glyphs())
      for (int y = 0; y < g.h; ++y)
        std::memcpy(atlas.data() + static_cast<std::size_t>(g.y + y) * Font::kAtlasWidth + static_cast<std::size_t>(g.x),
                    g.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.w), static_cast<std::size_t>(g.w));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasWidth, Font::kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // A software rasteriser pays for every sample on the CPU, four times the fill of a frame; there
  // the shaders' own soft edges carry the anti-aliasing alone.
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  const std::string renderer = renderer_name();
  s.software = software_rasteriser(renderer);
  s.samples = s.software ? 1 : std::min(4, static_cast<int>(max_samples));
  s.bgra = s.software && has_extension("GL_EXT_texture_format_BGRA8888");
  s.reuse = s.software && software_threads(renderer) <= kMostRasteriserThreadsMeasured;
  if (gl_proc_address && has_extension("GL_MESA_framebuffer_flip_y"))
    s.framebuffer_parameter = reinterpret_cast<decltype(s.framebuffer_parameter)>(gl_proc_address("glFramebufferParameteriMESA"));
  s.solids->flush_each_share(s.software);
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
  int w = std::max(1, static_cast<int>(drawable.x)), h = std::max(1, static_cast<int>(drawable.y));
  if (s.first_frame && s.have_frame) {
    s.first_frame = false;
    if (s.direct()) s.release_targets();  // a target made to read the first frame back is not the frame's own
  }
  s.ensure_targets(w, h);
  s.programs_to_make = s.have_frame ? 1 : 0;
  draw(engine, guides, s.draw_target());
  if (s.samples > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frame_fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s.have_frame = true;
}

void Renderer::draw(Engine& engine, bool guides, unsigned target) {
  Impl& s = *impl_;
  draw_calls_ = 0;
  const int w = s.width, h = s.height;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  Scene* scene = engine.scene();
  Camera* cam = scene ? engine.main_camera() : nullptr;
  if (cam && !cam->is_active_and_enabled()) cam = nullptr;
  Color bg = cam ? cam->background : Camera{}.background;
  s.stencil_ref = 0;
  if (!scene || !cam) s.clear(bg);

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
      // Where an object lies along the view is worked out for what is drawn flat only: a world
      // position walks the whole parent chain, and most components are not drawn at all.
      auto depth_of = [&] { return dot(o.transform().position() - s.cam_pos, s.cam_forward); };
      for (auto& up : o.components()) {
        Component* c = up.get();
        if (!c->enabled() || c->destroy_pending()) continue;
        // By type slot rather than by asking the type system: most components are not drawn, and
        // each of them would fail every question.
        if (auto* mr = as_a<MeshRenderer>(c)) {
          s.solids->add(*mr, s.cam_pos, s.cam_forward);
        } else if (auto* lr = as_a<LineRenderer>(c)) {
          // A band's own position says little; its points say where it is.
          float depth = lr->position_count() > 0 ? dot(lr->world_space ? lr->position(0) : o.transform().position(), s.cam_forward) - dot(s.cam_pos, s.cam_forward) : depth_of();
          items.push_back({lr->sorting_order, depth, items.size(), 0, c});
        } else if (auto* sr = as_a<SpriteRenderer>(c)) {
          items.push_back({sr->sorting_order, depth_of(), items.size(), 1, c});
        } else if (auto* pe = as_a<ParticleEmitter>(c)) {
          if (!pe->sparks().empty()) items.push_back({0, depth_of(), items.size(), 2, c});
        } else if (is_a<Text>(*c) || is_a<Image>(*c)) {
          if (!on_screen_canvas(o)) items.push_back({0, depth_of(), items.size(), is_a<Text>(*c) ? 3 : 4, c});
        }
      }
      return true;
    });
    SolidView solid_view{view_proj.m, s.cam_pos, s.cam_forward, s.cam_right, s.cam_up, cam->orthographic,
                         cam->orthographic ? s.world_per_pixel(0) : 0};
    draw_calls_ += s.draw_solids(target, bg, s.solids->prepare(solid_view));
    s.solids->finish();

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
    s.draw_runs(view_proj, true);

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
      s.draw_runs(view_proj, false);
    }
  }

  if (scene) {
    for (Graphic* g : ui_draw_order(*scene)) {
      std::size_t first = s.verts.size();
      if (auto* img = dynamic_cast<Image*>(g)) s.emit_image(*img, pressed_shade(*g));
      else if (auto* txt = dynamic_cast<Text*>(g)) s.emit_text(*txt, pressed_shade(*g));
      s.add_run(first);
    }
    s.draw_runs(screen_matrix(static_cast<float>(w), static_cast<float>(h)), true);
  }
}

void Renderer::keep_still_background(bool on) { impl_->reuse = on; }
void Renderer::batch_flat_layer(bool on) { impl_->batch = on; }
bool Renderer::prepare_ahead() { return impl_->prepare_ahead(); }
void Renderer::outline_rectangles(bool on) { impl_->solids->outline_rectangles(on); }

void Renderer::show(Vec2 drawable) {
  Impl& s = *impl_;
  if (!s.have_frame) return;
  if (!s.direct()) {
    int w = static_cast<int>(drawable.x), h = static_cast<int>(drawable.y);
    // A frame resolved from multisampling, or in the window's own byte order, is copied; any other
    // is drawn over, so that a software rasteriser need not convert it pixel by pixel.
    if (s.samples > 1 || s.bgra || !s.show_frame(w, h)) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame_fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  }
  // A software rasteriser finishes the frame here, as a GPU's swap would: an offscreen window
  // never waits for it, and frames would otherwise queue up unseen behind the one shown.
  if (s.software) glFinish();
}

bool Renderer::read_frame(Engine* engine, std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& s = *impl_;
  if (!s.have_frame) return false;
  if (s.direct()) {
    // The window's own buffer is gone once shown; the same scene is drawn again, unchanged.
    if (!engine) return false;
    s.ensure_capture_target();
    long calls = draw_calls_;
    s.programs_to_make = 0;  // drawn again through the same programs as when it was shown
    s.redrawing = true;
    draw(*engine, engine->guides_visible(), s.frame_fbo);
    s.redrawing = false;
    draw_calls_ = calls;
  }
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
