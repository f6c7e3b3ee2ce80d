// The traced solids: one instanced box per object, and a fragment shader that follows the view ray
// through the object's own space to its surface. Tracing in object space makes every placement
// (rotation, uneven scale) exact; the shader's measure of how far a ray misses the surface, taken
// per pixel, gives the edge its coverage.
#include "Solids.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Shader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace engine::sdl_gl {
namespace {

// Shape numbers shared with the shaders. A quad is a box of almost no depth.
enum Shape { kBox = 0, kSphere = 1, kCapsule = 2, kCylinder = 3, kQuad = 4 };
// A software rasteriser runs every branch of a shader for every pixel, so each family of shapes
// has a program of its own: boxes and quads, spheres and capsules, cylinders.
constexpr int family_of(int shape) { return shape == kBox || shape == kQuad ? 0 : shape == kCylinder ? 2 : 1; }

const char* kVertex = R"(#version 300 es
// A corner of the unit box, each coordinate -0.5 or 0.5; for a round shape seen straight on
// (an orthographic view), a corner of the rectangle round its outline, in the world.
layout(location = 0) in vec3 a_corner;
layout(location = 1) in vec4 i_c0;      // xyz: the object's x axis, w: shape
layout(location = 2) in vec4 i_c1;      // xyz: y axis, w: 1 when unlit
layout(location = 3) in vec4 i_c2;      // xyz: z axis
layout(location = 4) in vec4 i_c3;      // xyz: origin
layout(location = 5) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_cam_pos;
uniform vec3 u_cam_forward;
uniform float u_ortho;
uniform float u_outlines;  // 1: round shapes come as their outline's rectangle
uniform float u_pixel;  // world units per pixel, 0 when unknown
out vec3 v_pos;         // the fragment's point in object space
out vec3 v_dir;         // the view ray's direction in object space
flat out vec4 v_color;
flat out vec4 v_zrow;   // object space to clip z and w, for the traced point's depth
flat out vec4 v_wrow;
flat out vec3 v_n0;     // object normals to world: the inverse transpose of the axes
flat out vec3 v_n1;
flat out vec3 v_n2;
flat out vec2 v_shape;  // shape, unlit
flat out vec3 v_lit_pos;  // a box face's diffuse light, facing +x, +y, +z and -x, -y, -z
flat out vec3 v_lit_neg;
uniform vec3 u_light_dir;
void main() {
  int shape = int(i_c0.w + 0.5);
  mat3 axes = mat3(i_c0.xyz, i_c1.xyz, i_c2.xyz);
  // Capsules and cylinders are two tall; a quad is flat.
  vec3 extent = shape == 2 || shape == 3 ? vec3(1.0, 2.0, 1.0) : (shape == 4 ? vec3(1.0, 1.0, 1e-3) : vec3(1.0));
  // Room for the soft edge: a pixel and a half beyond the surface along every axis.
  vec3 lengths = max(vec3(length(i_c0.xyz), length(i_c1.xyz), length(i_c2.xyz)), vec3(1e-8));
  mat3 inv = inverse(axes);
  vec3 local, world;
  if (u_outlines > 0.5 && shape >= 1 && shape <= 3) {
    world = a_corner;
    local = inv * (world - i_c3.xyz);
  } else {
    local = a_corner * extent + sign(a_corner) * (1.5 * u_pixel / lengths);
    world = axes * local + i_c3.xyz;
  }
  v_pos = local;
  v_dir = inv * (u_ortho > 0.5 ? u_cam_forward : world - u_cam_pos);
  mat4 mvp = u_view_proj * mat4(vec4(i_c0.xyz, 0.0), vec4(i_c1.xyz, 0.0), vec4(i_c2.xyz, 0.0), vec4(i_c3.xyz, 1.0));
  v_zrow = vec4(mvp[0][2], mvp[1][2], mvp[2][2], mvp[3][2]);
  v_wrow = vec4(mvp[0][3], mvp[1][3], mvp[2][3], mvp[3][3]);
  mat3 nt = transpose(inv);
  v_n0 = nt[0];
  v_n1 = nt[1];
  v_n2 = nt[2];
  vec3 towards = vec3(dot(normalize(nt[0]), u_light_dir), dot(normalize(nt[1]), u_light_dir), dot(normalize(nt[2]), u_light_dir));
  v_lit_pos = max(towards, vec3(0.0));
  v_lit_neg = max(-towards, vec3(0.0));
  v_color = i_color;
  v_shape = vec2(float(shape), i_c1.w);
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// Each shape yields `miss`, how far the ray passes outside the surface (negative inside), in
// object units; its change from pixel to pixel turns it into coverage. Where the ray hits, `t`
// and `n` are the first point's ray parameter and object normal; where it only grazes, the
// nearest point stands in so the soft edge is lit and placed like the rim.
const char* kFragment = R"(
precision highp float;
in vec3 v_pos;
in vec3 v_dir;
flat in vec4 v_color;
flat in vec4 v_zrow;
flat in vec4 v_wrow;
flat in vec3 v_n0;
flat in vec3 v_n1;
flat in vec3 v_n2;
flat in vec2 v_shape;
flat in vec3 v_lit_pos;
flat in vec3 v_lit_neg;
uniform vec3 u_light_dir;
uniform float u_ambient;
out vec4 o_color;

float cover_of(float miss) { return clamp(0.5 - miss / max(fwidth(miss), 1e-6), 0.0, 1.0); }

// A capsule round the segment from (0, -h, 0) to (0, h, 0) of radius r; h = 0 is a sphere.
float round_solid(vec3 o, vec3 d, float h, float r, out float t, out vec3 n) {
  // The segment's point nearest the ray's line.
  vec3 w0 = d * dot(o, d) - o;
  vec3 w1 = vec3(0.0, 1.0, 0.0) - d * d.y;
  float u = clamp(-dot(w0, w1) / max(dot(w1, w1), 1e-8), -h, h);
  float m = length(w0 + u * w1);
  vec3 c = vec3(0.0, u, 0.0);
  t = dot(c - o, d);
  n = o + t * d - c;
  if (m < r) {
    // The side first; a hit beyond the segment's ends is on the end's sphere.
    float a = dot(d.xz, d.xz), b = dot(o.xz, d.xz), k = dot(o.xz, o.xz) - r * r;
    float ts = (-b - sqrt(max(b * b - a * k, 0.0))) / max(a, 1e-8);
    float y = o.y + ts * d.y;
    if (a > 1e-8 && abs(y) <= h) {
      t = ts;
      n = vec3(o.x + ts * d.x, 0.0, o.z + ts * d.z);
    } else {
      vec3 oc = o - vec3(0.0, y < 0.0 ? -h : h, 0.0);
      float bc = dot(d, oc);
      t = -bc - sqrt(max(bc * bc - dot(oc, oc) + r * r, 0.0));
      n = oc + t * d;
    }
  }
  return m - r;
}

void main() {
  vec3 o = v_pos;
  vec3 d = normalize(v_dir);
  vec3 safe = vec3(abs(d.x) < 1e-6 ? 1e-6 : d.x, abs(d.y) < 1e-6 ? 1e-6 : d.y, abs(d.z) < 1e-6 ? 1e-6 : d.z);
  float t = 0.0, cover = 0.0;
  vec3 n = vec3(0.0, 1.0, 0.0);
#if SHAPE == 0
  {
    // Slabs: the chord through the box shrinks to nothing at an outline, and is negative past it.
    vec3 t0 = (-0.5 - o) / safe, t1 = (0.5 - o) / safe;
    vec3 tn = min(t0, t1), tf = max(t0, t1);
    float enter = max(max(tn.x, tn.y), tn.z), leave = min(min(tf.x, tf.y), tf.z);
    cover = cover_of(enter - leave);
    t = enter;
    n = -sign(safe) * vec3(equal(tn, vec3(enter)));
  }
#elif SHAPE == 1
  // A sphere is a capsule of no length.
  cover = cover_of(round_solid(o, d, v_shape.x > 1.5 ? 0.5 : 0.0, 0.5, t, n));
#else
  {
    // The side (the ray's nearest pass to the axis) and the caps (the heights where the ray is
    // within the side) each make an edge.
    float a = dot(d.xz, d.xz), b = dot(o.xz, d.xz);
    float ta = a > 1e-8 ? -b / a : 0.0;
    float m = length(o.xz + ta * d.xz), side = m - 0.5;
    float half_chord = a > 1e-8 ? sqrt(max((0.25 - m * m) / a, 0.0)) : 1e6;
    float s0 = ta - half_chord, s1 = ta + half_chord;
    float y0 = o.y + s0 * d.y, y1 = o.y + s1 * d.y;
    float caps = max(min(y0, y1) - 1.0, -1.0 - max(y0, y1));
    cover = min(cover_of(side), cover_of(caps));
    float cap_t = ((d.y < 0.0 ? 1.0 : -1.0) - o.y) / safe.y;
    if (a > 1e-8 && s0 >= cap_t) {
      t = s0;
      n = vec3(o.x + s0 * d.x, 0.0, o.z + s0 * d.z);
    } else {
      t = cap_t;
      n = vec3(0.0, d.y < 0.0 ? 1.0 : -1.0, 0.0);
    }
  }
#endif
  if (cover <= 0.0) discard;
#if SHAPE == 0
  // A box is its own drawn box (but for the edge's room), so the rasterised depth serves; and its
  // faces are flat, so their light comes from the vertex stage.
  float diffuse = dot(abs(n), mix(v_lit_neg, v_lit_pos, step(0.0, n)));
#else
  vec4 p = vec4(o + t * d, 1.0);
  gl_FragDepth = clamp(0.5 * dot(v_zrow, p) / dot(v_wrow, p) + 0.5, 0.0, 1.0);
  vec3 wn = normalize(mat3(v_n0, v_n1, v_n2) * n);
  float diffuse = max(dot(wn, u_light_dir), 0.0);
#endif
  float light = mix(u_ambient + (1.0 - u_ambient) * diffuse, 1.0, v_shape.y);
  float alpha = v_color.a * cover;
  o_color = vec4(v_color.rgb * light * alpha, alpha);
}
)";

int shape_of(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return kBox;
    case MeshKind::Sphere: return kSphere;
    case MeshKind::Capsule: return kCapsule;
    case MeshKind::Cylinder: return kCylinder;
    case MeshKind::Quad: return kQuad;
  }
  return -1;
}

}  // namespace

std::unique_ptr<Solids> Solids::create(std::string* error) {
  std::unique_ptr<Solids> s(new Solids());
  for (int f = 0; f < kFamilies; ++f) {
    std::string fragment = "#version 300 es\n#define SHAPE " + std::to_string(f) + "\n" + kFragment;
    Program& p = s->programs_[f];
    p.id = link_program(kVertex, fragment.c_str(), error);
    if (!p.id) return nullptr;
    p.view_proj = glGetUniformLocation(p.id, "u_view_proj");
    p.cam_pos = glGetUniformLocation(p.id, "u_cam_pos");
    p.cam_forward = glGetUniformLocation(p.id, "u_cam_forward");
    p.ortho = glGetUniformLocation(p.id, "u_ortho");
    p.outlines = glGetUniformLocation(p.id, "u_outlines");
    p.pixel = glGetUniformLocation(p.id, "u_pixel");
    p.light = glGetUniformLocation(p.id, "u_light_dir");
    p.ambient = glGetUniformLocation(p.id, "u_ambient");
  }

  // The unit box, every face wound counter-clockwise seen from outside. Under the renderer's view
  // matrix the faces that pass culling are the ones looking away from the eye (see prepare()), so
  // each pixel is traced once, from the box's far side.
  const float corners[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                               {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
  const uint8_t faces[36] = {0, 2, 3, 0, 3, 1,   // -z
                             4, 5, 7, 4, 7, 6,   // +z
                             0, 4, 6, 0, 6, 2,   // -x
                             1, 3, 7, 1, 7, 5,   // +x
                             0, 1, 5, 0, 5, 4,   // -y
                             2, 6, 7, 2, 7, 3};  // +y
  std::memcpy(s->corners, corners, sizeof corners);
  std::memcpy(s->faces, faces, sizeof faces);
  glGenVertexArrays(1, &s->vao_);
  glBindVertexArray(s->vao_);
  glGenBuffers(1, &s->indices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->indices_);
  glGenBuffers(1, &s->vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, s->vertices_);
  const GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  for (int a = 0; a < 5; ++a) {
    auto loc = static_cast<GLuint>(1 + a);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>((3 + static_cast<std::size_t>(a) * 4) * sizeof(float)));
  }
  glBindVertexArray(0);
  return s;
}

Solids::~Solids() {
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
  for (const Program& p : programs_) glDeleteProgram(p.id);
}

void Solids::add(const MeshRenderer& mr, Vec3 eye, Vec3 forward) {
  int shape = shape_of(mr.mesh);
  if (shape < 0) return;
  const Transform& t = mr.transform();
  Vec3 s = t.lossy_scale();
  if (s.x == 0 || s.y == 0 || s.z == 0) return;  // a pin sunk to nothing
  Color c = mr.material ? mr.material->color : Color{};
  if (c.a <= 0) return;
  Quat q = t.rotation();
  Vec3 ax = q * Vec3{s.x, 0, 0}, ay = q * Vec3{0, s.y, 0}, az = q * Vec3{0, 0, s.z}, o = t.position();
  const float depth = dot(o - eye, forward);
  // Every shape is symmetric in x, so a mirrored object is the same object unmirrored; keeping
  // the axes right-handed keeps the box's near faces the front-facing ones.
  if (dot(cross(ax, ay), az) < 0) ax = ax * -1.0f;
  bool unlit = mr.material && mr.material->unlit;
  Instance inst{depth, {ax.x, ax.y, ax.z, static_cast<float>(shape), ay.x, ay.y, ay.z, unlit ? 1.0f : 0.0f, az.x, az.y,
                        az.z, 0, o.x, o.y, o.z, 1, c.r, c.g, c.b, c.a}};
  (c.a < 0.999f ? translucent_ : opaque_)[family_of(shape)].push_back(inst);
}

bool Solids::ViewKey::operator==(const ViewKey& o) const { return std::memcmp(values, o.values, sizeof values) == 0; }

std::size_t Solids::common_prefix(const Sequence& a, const Sequence& b) {
  if (!(a.view == b.view)) return 0;
  std::size_t n = std::min(a.size(), b.size());
  const float* pa = a.data.data();
  const float* pb = b.data.data();
  std::size_t i = 0;
  while (i < n && std::memcmp(pa + i * kFloats, pb + i * kFloats, kFloats * sizeof(float)) == 0) ++i;
  return i;
}

std::size_t Solids::prepare(const SolidView& view) {
  view_ = view;
  float* k = now_.view.values;
  std::memcpy(k, view.view_proj, 16 * sizeof(float));
  outlined_ = outline_rectangles_ && view.orthographic;
  // How round shapes are drawn counts too: the two ways differ by rounding.
  const float rest[9] = {view.position.x, view.position.y, view.position.z, view.forward.x, view.forward.y, view.forward.z,
                         view.orthographic ? 1.0f : 0.0f, view.world_per_pixel, outlined_ ? 1.0f : 0.0f};
  std::memcpy(k + 16, rest, sizeof rest);
  now_.data.clear();
  groups_.clear();
  auto take = [&](std::vector<Instance>& list, int family, bool opaque) {
    if (list.empty()) return;
    std::stable_sort(list.begin(), list.end(), [](const Instance& a, const Instance& b) { return a.depth > b.depth; });
    std::size_t first = now_.size();
    for (const Instance& i : list) now_.data.insert(now_.data.end(), i.data, i.data + kFloats);
    groups_.push_back({family, opaque, first, now_.size()});
    list.clear();
  };
  // Soft edges blend, so even opaque objects go far to near: boxes (the board) first, then what
  // stands on it, each family sorted; depth settles the ones that pass through each other.
  for (bool opaque : {true, false})
    for (int f : {0, 2, 1}) take((opaque ? opaque_ : translucent_)[f], f, opaque);
  // Each object's box as eight corners carrying the object's data, rather than one box drawn as
  // instances: a software rasteriser's vertex stage starts over for every instance, which costs
  // more than the few hundred bytes a copy of the data per corner does. A round shape under an
  // orthographic view is drawn as the rectangle round its outline instead: four corners and two
  // triangles rather than eight and six, and fewer pixels traced in vain. It writes its own
  // depth, so the rectangle's is of no account; a box keeps its faces, whose depth it uses.
  const std::size_t n = now_.size();
  expanded_.resize(n * 8 * kVertexFloats);
  index_.clear();
  first_index_.assign(1, 0);
  float* v = expanded_.data();
  GLuint base = 0;
  auto corner_with_data = [&](const float* corner, const float* d) {
    std::memcpy(v, corner, 3 * sizeof(float));
    std::memcpy(v + 3, d, kFloats * sizeof(float));
    v += kVertexFloats;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const float* d = now_.data.data() + i * kFloats;
    const Vec3 axis[3] = {{d[0], d[1], d[2]}, {d[4], d[5], d[6]}, {d[8], d[9], d[10]}};
    const Vec3 origin{d[12], d[13], d[14]};
    const int shape = static_cast<int>(d[3] + 0.5f);
    if (outlined_ && (shape == kSphere || shape == kCapsule || shape == kCylinder)) {
      // How far the shape reaches from its centre along a world direction: the unit shape's reach
      // along the direction taken into object space by the transposed axes.
      auto reach = [&](Vec3 e) {
        const Vec3 w{dot(axis[0], e), dot(axis[1], e), dot(axis[2], e)};
        if (shape == kSphere) return 0.5f * w.length();
        if (shape == kCapsule) return 0.5f * std::fabs(w.y) + 0.5f * w.length();
        return std::fabs(w.y) + 0.5f * std::sqrt(w.x * w.x + w.z * w.z);
      };
      // Along the shape's own axis as it shows on the screen, and across it.
      float px = dot(axis[1], view.right), py = dot(axis[1], view.up);
      const float along = std::sqrt(px * px + py * py);
      if (along > 1e-6f * axis[1].length()) px /= along, py /= along;
      else px = 1, py = 0;
      const Vec3 e1 = view.right * px + view.up * py, e2 = view.right * -py + view.up * px;
      // Room for the soft edge, as the box gives it: a pixel and a half.
      const float room = 1.5f * view.world_per_pixel;
      const Vec3 a = e1 * (reach(e1) + room), b = e2 * (reach(e2) + room);
      const Vec3 quad[4] = {origin - a - b, origin + a - b, origin + a + b, origin - a + b};
      for (const Vec3& q : quad) {
        const float c[3] = {q.x, q.y, q.z};
        corner_with_data(c, d);
      }
      // Wound as the faces the rasteriser keeps (see below).
      for (GLuint k : {0u, 1u, 2u, 0u, 2u, 3u}) index_.push_back(base + k);
      base += 4;
      first_index_.push_back(index_.size());
      continue;
    }
    for (const auto& corner : corners) corner_with_data(corner, d);
    // Only the faces the rasteriser keeps: the others would be culled, but only after their
    // corners had been shaded and their triangles set up. The view matrix maps the camera's right,
    // up and forward to the screen's x, y and depth, so a face wound counter-clockwise from outside
    // shows counter-clockwise, and is kept, when it looks away from the eye. A face is left out
    // only when it clearly looks towards the eye, so every face the rasteriser would keep is there.
    const Vec3 extent = shape == kCapsule || shape == kCylinder ? Vec3{1, 2, 1} : shape == kQuad ? Vec3{1, 1, 1e-3f} : Vec3{1, 1, 1};
    // Outward normals of the +x, +y and +z faces (the axes are right-handed).
    const Vec3 normal[3] = {cross(axis[1], axis[2]), cross(axis[2], axis[0]), cross(axis[0], axis[1])};
    const float half[3] = {extent.x * 0.5f, extent.y * 0.5f, extent.z * 0.5f};
    for (int face = 0; face < 6; ++face) {
      // faces[] runs -z, +z, -x, +x, -y, +y.
      const int a = face < 2 ? 2 : face < 4 ? 0 : 1;
      const float side = face % 2 ? 1.0f : -1.0f;
      Vec3 to_eye = view.orthographic ? view.forward * -1.0f : view.position - (origin + axis[a] * (side * half[a]));
      float facing = side * dot(normal[a], to_eye);
      if (facing > 1e-3f * normal[a].length() * to_eye.length()) continue;
      for (int k = 0; k < 6; ++k) index_.push_back(base + faces[face * 6 + k]);
    }
    base += 8;
    first_index_.push_back(index_.size());
  }
  expanded_.resize(std::size_t(base) * kVertexFloats);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(expanded_.size() * sizeof(float)), expanded_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index_.size() * sizeof(GLuint)), index_.data(), GL_STREAM_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return n;
}

int Solids::draw(std::size_t begin, std::size_t end) {
  if (begin >= end) return 0;
  // Light from above, a little from the lower left of the screen, so pins read as round.
  const Vec3 light = normalized(Vec3{-0.35f, 1.0f, -0.45f});
  const SolidView& view = view_;
  glBindVertexArray(vao_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  int calls = 0;
  for (const Group& g : groups_) {
    std::size_t b = std::max(begin, g.begin), e = std::min(end, g.end);
    if (b >= e) continue;
    glDepthMask(g.opaque ? GL_TRUE : GL_FALSE);
    const Program& p = programs_[g.family];
    glUseProgram(p.id);
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, view.view_proj);
    glUniform3f(p.cam_pos, view.position.x, view.position.y, view.position.z);
    glUniform3f(p.cam_forward, view.forward.x, view.forward.y, view.forward.z);
    glUniform1f(p.ortho, view.orthographic ? 1.0f : 0.0f);
    glUniform1f(p.outlines, outlined_ ? 1.0f : 0.0f);
    glUniform1f(p.pixel, view.world_per_pixel);
    glUniform3f(p.light, light.x, light.y, light.z);
    glUniform1f(p.ambient, 0.5f);
    const std::size_t first = first_index_[b], count = first_index_[e] - first;
    if (count == 0) continue;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(GLuint)));
    if (flush_each_share_) glFlush();
    ++calls;
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  return calls;
}

void Solids::finish() {
  std::swap(before_last_, last_);
  std::swap(last_, now_);
  now_.data.clear();
  groups_.clear();
}

std::size_t Solids::still() const { return std::min(common_prefix(now_, last_), common_prefix(now_, before_last_)); }

void Solids::keep(std::size_t n) {
  kept_.view = now_.view;
  kept_.data.assign(now_.data.begin(), now_.data.begin() + static_cast<std::ptrdiff_t>(std::min(n, now_.size()) * kFloats));
}

std::size_t Solids::kept_valid() const {
  std::size_t n = kept_.size();
  return n > 0 && common_prefix(now_, kept_) == n ? n : 0;
}

}  // namespace engine::sdl_gl
