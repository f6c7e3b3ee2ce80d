// Mesh generation. Round meshes use enough segments that a pin seen from above reads as a circle
// at phone sizes, and no more: a full board draws several hundred of them.
#include "Meshes.h"

#include <cmath>

namespace engine::sdl_gl {
namespace {

void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint16_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  // Each face: its normal and two in-plane axes with u x v = normal, so winding is outward.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 v = cross(n, u);
    Vec3 c = n * h;
    quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
  }
  return m;
}

// A surface of revolution about y from a profile of (radius, height, normal radius, normal y).
struct ProfilePoint {
  float r, y, nr, ny;
};
void lathe(MeshData& m, const std::vector<ProfilePoint>& prof, int segments) {
  auto base = static_cast<uint16_t>(m.vertices.size());
  const int ring = segments + 1;  // the seam vertex is repeated so rings close without wrapping
  for (const ProfilePoint& p : prof)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({p.r * c, p.y, p.r * sn, p.nr * c, p.ny, p.nr * sn});
    }
  for (std::size_t i = 0; i + 1 < prof.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      int a = static_cast<int>(i) * ring + s, b = a + 1, c = a + ring + 1, d = a + ring;
      for (int k : {a, b, c, a, c, d}) m.indices.push_back(static_cast<uint16_t>(base + k));
    }
}

std::vector<ProfilePoint> hemisphere(float radius, float centre_y, bool top, int rings) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= rings; ++i) {
    // Pole to equator for the bottom cap, equator to pole for the top.
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float phi = top ? (t * kPi * 0.5f) : (-kPi * 0.5f + t * kPi * 0.5f);
    float c = std::cos(phi), s = std::sin(phi);
    p.push_back({radius * c, centre_y + radius * s, c, s});
  }
  return p;
}

}  // namespace

MeshData build_mesh(MeshKind kind, int detail) {
  const int kSegments = detail > 0 ? 20 : 10;
  const int kRings = detail > 0 ? 5 : 3;
  MeshData m;
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Quad:
      // Faces -z like the usual engine quad, so Euler (90, 0, 0) lays it face up.
      quad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
      return m;
    case MeshKind::Sphere: {
      auto prof = hemisphere(0.5f, 0, false, kRings);
      auto top = hemisphere(0.5f, 0, true, kRings);
      prof.insert(prof.end(), top.begin() + 1, top.end());
      lathe(m, prof, kSegments);
      return m;
    }
    case MeshKind::Capsule: {
      auto prof = hemisphere(0.5f, -0.5f, false, kRings);
      auto top = hemisphere(0.5f, 0.5f, true, kRings);
      prof.insert(prof.end(), top.begin(), top.end());
      lathe(m, prof, kSegments);
      return m;
    }
    case MeshKind::Cylinder:
      lathe(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments);
      lathe(m, {{0.5f, 1, 0, 1}, {0, 1, 0, 1}}, kSegments);
      lathe(m, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}}, kSegments);
      return m;
  }
  return m;
}

}  // namespace engine::sdl_gl
