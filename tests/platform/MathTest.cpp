// Rotation arithmetic: an euler rotation is exactly the product of its three axis turns, down to
// the bit, signs of zero and odd angles included, since saved scenes compare placements exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace {

using engine::Quat;
using engine::Vec3;

std::uint32_t bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

void expect_same_bits(Vec3 e) {
  const Quat got = Quat::euler(e);
  const Quat want = Quat::axis_angle({0, 1, 0}, e.y) * Quat::axis_angle({1, 0, 0}, e.x) *
                    Quat::axis_angle({0, 0, 1}, e.z);
  const std::string at = std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z);
  EXPECT_EQ(bits(got.x), bits(want.x)) << at;
  EXPECT_EQ(bits(got.y), bits(want.y)) << at;
  EXPECT_EQ(bits(got.z), bits(want.z)) << at;
  EXPECT_EQ(bits(got.w), bits(want.w)) << at;
}

TEST(MathTest, AnEulerRotationIsTheProductOfItsAxisTurnsBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Vec3> odd = {
      {0, 0, 0},          {-0.0f, -0.0f, -0.0f}, {15, 0, 0},       {15, 360, 0},     {15, -0.0f, 0},
      {-90, 180, -180},   {90, 90, 90},          {1e-30f, -1e-30f, 3e-39f},        {1e6f, -1e6f, 4e7f},
      {359.99f, 0.01f, -720}, {inf, 0, 0},       {0, -inf, 15},    {-15, 45.5f, 270}};
  for (Vec3 e : odd) expect_same_bits(e);
  // A post's head and a pin turning round, and tilts in every direction.
  for (float a = -400; a <= 400; a += 0.37f) {
    expect_same_bits({15, a, 0});
    expect_same_bits({a, -a * 0.5f, a * 0.25f});
  }
}

}  // namespace
