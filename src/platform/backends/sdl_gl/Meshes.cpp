// Mesh generation. Round meshes use enough segments that a pin seen from above reads as a circle
// at phone sizes, and no more: a full board draws several hundred of them.
#include "Meshes.h"

#include <cmath>

namespace engine::sdl_gl {
namespace {

void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto v = [&](Vec3 p) { out.push_back({p.x, p.y, p.z, n.x, n.y, n.z}); };
  v(a); v(b); v(c);
  v(a); v(c); v(d);
}

std::vector<MeshVertex> box() {
  std::vector<MeshVertex> out;
  const float h = 0.5f;
  // Each face: normal, and two in-plane axes u, v with u x v = normal so winding is outward.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = cross(n, u);
    Vec3 c = n * h;
    quad(out, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
  }
  return out;
}

// A surface of revolution about y from a profile of (radius, height, normal radius, normal y).
struct ProfilePoint {
  float r, y, nr, ny;
};
std::vector<MeshVertex> lathe(const std::vector<ProfilePoint>& prof, int segments) {
  std::vector<MeshVertex> out;
  for (std::size_t i = 0; i + 1 < prof.size(); ++i) {
    const ProfilePoint& p0 = prof[i];
    const ProfilePoint& p1 = prof[i + 1];
    for (int s = 0; s < segments; ++s) {
      float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
      auto vert = [&](const ProfilePoint& p, float a) {
        float c = std::cos(a), sn = std::sin(a);
        return MeshVertex{p.r * c, p.y, p.r * sn, p.nr * c, p.ny, p.nr * sn};
      };
      MeshVertex a = vert(p0, a0), b = vert(p0, a1), c = vert(p1, a1), d = vert(p1, a0);
      out.push_back(a); out.push_back(b); out.push_back(c);
      out.push_back(a); out.push_back(c); out.push_back(d);
    }
  }
  return out;
}

std::vector<ProfilePoint> hemisphere(float radius, float centre_y, bool top, int rings) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= rings; ++i) {
    // From the pole to the equator for the bottom cap, equator to pole for the top.
    float t = static_cast<float>(i) / rings;
    float phi = top ? (t * kPi * 0.5f) : (-kPi * 0.5f + t * kPi * 0.5f);
    float c = std::cos(phi), s = std::sin(phi);
    p.push_back({radius * c, centre_y + radius * s, c, s});
  }
  return p;
}

}  // namespace

std::vector<MeshVertex> build_mesh(MeshKind kind) {
  constexpr int kSegments = 24;
  constexpr int kRings = 6;
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Quad: {
      // Faces -z like the usual engine quad, so Euler (90, 0, 0) lays it face up.
      std::vector<MeshVertex> out;
      quad(out, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
      return out;
    }
    case MeshKind::Sphere: {
      auto prof = hemisphere(0.5f, 0, false, kRings);
      auto top = hemisphere(0.5f, 0, true, kRings);
      prof.insert(prof.end(), top.begin() + 1, top.end());
      return lathe(prof, kSegments);
    }
    case MeshKind::Capsule: {
      auto prof = hemisphere(0.5f, -0.5f, false, kRings);
      auto top = hemisphere(0.5f, 0.5f, true, kRings);
      prof.insert(prof.end(), top.begin(), top.end());
      return lathe(prof, kSegments);
    }
    case MeshKind::Cylinder: {
      std::vector<ProfilePoint> side = {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}};
      std::vector<ProfilePoint> top = {{0.5f, 1, 0, 1}, {0, 1, 0, 1}};
      std::vector<ProfilePoint> bottom = {{0, -1, 0, -1}, {0.5f, -1, 0, -1}};
      auto out = lathe(side, kSegments);
      auto t = lathe(top, kSegments);
      auto b = lathe(bottom, kSegments);
      out.insert(out.end(), t.begin(), t.end());
      out.insert(out.end(), b.begin(), b.end());
      return out;
    }
  }
  return {};
}

}  // namespace engine::sdl_gl
