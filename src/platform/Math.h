// Small value types shared by the whole engine: vectors, rotations, colours and boxes.
// Conventions: y is up, a camera looks along its local +z, angles are in degrees at the API.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

// How far in from each edge of the screen a notch, rounded corners or a home bar cover it, in
// screen pixels: controls belong inside. Most screens have none.
struct ScreenInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
  constexpr bool operator==(const ScreenInsets&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqr_length() const { return x * x + y * y + z * z; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
inline Vec3 normalized(Vec3 v) {
  float len = v.length();
  return len > 1e-5f ? v / len : Vec3{};
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Spherical interpolation of two vectors: direction along the great circle, length linearly.
Vec3 slerp(Vec3 a, Vec3 b, float t);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  static Quat axis_angle(Vec3 axis, float degrees);
  // Applied as z, then x, then y (roll, pitch, yaw), matching how level designers think of tilts.
  static Quat euler(Vec3 degrees);
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
  Vec3 to_euler() const;
  // Inline: every rotation from angles makes two of these.
  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 rotate(Vec3 v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  constexpr bool operator==(const Quat&) const = default;
};

inline Vec3 operator*(Quat q, Vec3 v) { return q.rotate(v); }
// Normalised linear interpolation along the shorter way; t is clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);
Quat slerp(Quat a, Quat b, float t);
float angle_between(Quat a, Quat b);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color rgb(uint32_t hex, float alpha = 1) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
  }
  constexpr bool operator==(const Color&) const = default;
};

// Axis-aligned box given by centre and size; the extents are half the size.
struct Bounds {
  Vec3 center;
  Vec3 size;
  Vec3 extents() const { return size * 0.5f; }
  Vec3 min() const { return center - extents(); }
  Vec3 max() const { return center + extents(); }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;
  Vec3 at(float t) const { return origin + direction * t; }
};

}  // namespace engine
