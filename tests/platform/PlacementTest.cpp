// What placements keep between asks: the world position of an object under parents, and the
// sines and cosines behind rotations from angles. Each must answer bit for bit as working it out
// afresh would, whatever changed in between.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

bool same_bits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rotation from angles, composed from the general axis-angle turns as it always was.
Quat afresh(Vec3 d) {
  return Quat::axis_angle({0, 1, 0}, d.y) * Quat::axis_angle({1, 0, 0}, d.x) * Quat::axis_angle({0, 0, 1}, d.z);
}

TEST(Placement, RotationsFromAnglesFollowEveryChangeOfAnyAngle) {
  // A pin spinning with a fixed tilt, then tilts and rolls that change, come back, or are -0.
  std::vector<Vec3> asks;
  for (int i = 0; i <= 12; ++i) asks.push_back({15, 30.0f * static_cast<float>(i), 0});
  const Vec3 more[] = {{15, 90, 0},   {16, 90, 0},     {15, 90, 0},     {15, 90, 7},  {15, 90, 0},
                       {-0.0f, 0, 0}, {0, -0.0f, 0},   {0, 0, -0.0f},   {0, 0, 0},    {720, -45, 1e-3f},
                       {720, -45, 1e-3f}, {-180, 180, -180}, {0.1f, 0.1f, 0.1f}, {15, 0, 0}};
  asks.insert(asks.end(), std::begin(more), std::end(more));
  for (Vec3 d : asks) {
    SCOPED_TRACE(std::to_string(d.x) + ", " + std::to_string(d.y) + ", " + std::to_string(d.z));
    EXPECT_TRUE(same_bits(Quat::euler(d), afresh(d)));
  }
}

class WorldPosition : public engine_test::EngineTest {};

TEST_F(WorldPosition, AKeptPositionFollowsEveryChangeItDependsOn) {
  GameObject *top = nullptr, *mid = nullptr, *pin = nullptr, *elsewhere = nullptr;
  load([&](engine::Scene& s) {
    top = &s.create_object("Top");
    mid = &s.create_object("Mid", top);
    pin = &s.create_object("Pin", mid);
    elsewhere = &s.create_object("Elsewhere");
    top->transform().set_local_position({1, 2, 3});
    mid->transform().set_local_position({0.5f, 0, -0.25f});
    mid->transform().set_local_euler({0, 30, 0});
    pin->transform().set_local_position({0.22f, 0.1f, -0.22f});
    elsewhere->transform().set_local_position({-4, 0, 9});
    elsewhere->transform().set_local_scale({2, 1, 0.5f});
  });
  // Asked twice after each change: once to work it out, once from what was kept.
  auto agree = [&](const std::string& after) {
    for (GameObject* o : {mid, pin}) {
      const engine::Transform& t = o->transform();
      const Vec3 fresh = t.parent()->transform().transform_point(t.local_position());
      EXPECT_TRUE(same_bits(t.position(), fresh)) << o->name << " after " << after;
      EXPECT_TRUE(same_bits(t.position(), fresh)) << o->name << " asked again after " << after;
    }
  };
  agree("building");
  pin->transform().set_local_euler({15, 120, 0});
  pin->transform().set_local_scale({1.25f, 1.25f, 1.25f});
  agree("turning and swelling the pin itself");
  pin->transform().set_local_position({0.22f, 0.6f, -0.22f});
  agree("raising the pin");
  top->transform().set_local_position({1, 2.5f, 3});
  agree("moving the top");
  mid->transform().set_local_euler({0, 75, 10});
  agree("turning the middle");
  top->transform().set_local_scale({1, 3, 1});
  agree("scaling the top");
  pin->transform().set_position({7, 7, 7});
  agree("placing the pin in the world");
  pin->transform().set_parent(elsewhere, true);
  agree("moving the pin under another parent, keeping its place");
  pin->transform().set_parent(mid, false);
  agree("moving it back, keeping its local placement");
  mid->transform().set_parent(elsewhere, false);
  agree("moving the middle under the other parent");
  elsewhere->transform().set_local_euler({0, 0, 90});
  agree("turning the new top");
}

}  // namespace
