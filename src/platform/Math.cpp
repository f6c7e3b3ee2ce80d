// Rotation and interpolation arithmetic behind Math.h.
#include "platform/Math.h"

#include <cstdint>
#include <cstring>

namespace engine {

Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  float la = a.length(), lb = b.length();
  if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  float cosang = std::clamp(dot(na, nb), -1.0f, 1.0f);
  float ang = std::acos(cosang);
  float len = lerp(la, lb, t);
  if (ang < 1e-5f) return normalized(lerp(na, nb, t)) * len;
  float s = std::sin(ang);
  Vec3 dir = na * (std::sin((1 - t) * ang) / s) + nb * (std::sin(t * ang) / s);
  return dir * len;
}

Quat Quat::axis_angle(Vec3 axis, float degrees) {
  Vec3 n = engine::normalized(axis);
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// The sine and cosine of the last half angle asked for about one axis. A board of pins spinning
// about y all keep the same tilt about x and none about z, so two of the three are asked again
// and again. Compared bit for bit, so an answer is exactly what a fresh one would be.
struct HalfTurn {
  std::uint32_t bits = 0;  // 0.0f, whose sine and cosine are below
  float s = 0, c = 1;
};
void sin_cos(HalfTurn& kept, float half, float& s, float& c) {
  std::uint32_t bits;
  std::memcpy(&bits, &half, sizeof bits);
  if (bits != kept.bits) {
    kept = {bits, std::sin(half), std::cos(half)};
  }
  s = kept.s;
  c = kept.c;
}
// axis_angle about a unit axis, whose normalisation changes nothing: the same arithmetic on the
// axis's components, zeros included, so signs of zero come out as they always did.
Quat about(HalfTurn& kept, Vec3 n, float degrees) {
  float s, c;
  sin_cos(kept, degrees * kDegToRad * 0.5f, s, c);
  return {n.x * s, n.y * s, n.z * s, c};
}
}  // namespace

Quat Quat::euler(Vec3 d) {
  // One set per thread: the renderer's threads may turn things too.
  thread_local HalfTurn about_x, about_y, about_z;
  Quat qx = about(about_x, {1, 0, 0}, d.x);
  Quat qy = about(about_y, {0, 1, 0}, d.y);
  Quat qz = about(about_z, {0, 0, 1}, d.z);
  return qy * qx * qz;
}

Vec3 Quat::to_euler() const {
  // Inverse of euler(): q = qy * qx * qz.
  float sinx = 2 * (w * x - y * z);
  float ex, ey, ez;
  if (std::fabs(sinx) >= 0.9999f) {
    ex = std::copysign(90.0f, sinx);
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRadToDeg;
    ez = 0;
  } else {
    ex = std::asin(sinx) * kRadToDeg;
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRadToDeg;
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRadToDeg;
  }
  // Angles land in [0, 360); a hair below 360 is 0, so a full-turn tween from here really turns.
  auto wrap = [](float a) {
    if (a < 0) a += 360.0f;
    return a >= 359.995f ? 0.0f : a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Vec3 Quat::rotate(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-9f) return identity();
  return {x / len, y / len, z / len, w / len};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = engine::normalized(forward);
  if (f.sqr_length() < 1e-9f) return identity();
  Vec3 r = engine::normalized(cross(up, f));
  if (r.sqr_length() < 1e-9f) r = engine::normalized(cross(Vec3{0, 0, 1}, f));
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float sign = d < 0 ? -1.0f : 1.0f;
  Quat r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
         a.w + (b.w * sign - a.w) * t};
  return r.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  if (d > 0.9995f) return nlerp(a, b, t);
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float angle_between(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

}  // namespace engine
