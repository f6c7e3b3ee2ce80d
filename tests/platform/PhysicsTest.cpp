// Physics queries: which colliders an unrotated box touches and in what order, what a ray hits
// first, and the contact-begin hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Physics.h"

namespace {

using engine::Collider;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;
using engine_test::EngineTest;

class PhysicsTest : public EngineTest {
 public:
  Collider& box(Scene& s, const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, int layer = 0,
                bool trigger = false) {
    GameObject& o = s.create_object(name);
    o.layer = layer;
    o.transform().set_position(at);
    auto& c = o.add_component<Collider>();
    c.set_size(size);
    c.is_trigger = trigger;
    return c;
  }
  static std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->game_object().name);
    return out;
  }
};

TEST_F(PhysicsTest, OverlapBoxReturnsEveryTouchingColliderInTheOrderTheyCameAlive) {
  // Unit boxes along x, made out of position order; "trig" is a trigger, "deep" on layer 8.
  load([&](Scene& s) {
    box(s, "x2", {2, 0, 0});
    box(s, "x0", {0, 0, 0});
    box(s, "trig", {1, 0, 0}, {1, 1, 1}, 0, true);
    box(s, "deep", {0, 0, 3}, {1, 1, 1}, 8);
    box(s, "flat", {0, 0, -3}, {4, 0, 4});  // no height at all
  });
  Scene& s = *engine.scene();
  struct Case {
    const char* what;
    Vec3 center, half;
    engine::LayerMask mask;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"everything", {1, 0, 0}, {10, 10, 10}, engine::kAllLayers, {"x2", "x0", "trig", "deep", "flat"}},
      {"faces touching count", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, engine::kAllLayers, {"x0"}},
      {"a hair apart does not", {-1.001f, 0, 0}, {0.5f, 0.5f, 0.5f}, engine::kAllLayers, {}},
      {"a point on a shared face", {1.5f, 0, 0}, {0, 0, 0}, engine::kAllLayers, {"x2", "trig"}},
      {"triggers are included", {1, 0, 0}, {0.1f, 0.1f, 0.1f}, engine::kAllLayers, {"trig"}},
      {"a point inside", {0.2f, 0.3f, -0.4f}, {0, 0, 0}, engine::kAllLayers, {"x0"}},
      {"a box with no height", {0, 0, -3}, {0.1f, 0.1f, 0.1f}, engine::kAllLayers, {"flat"}},
      {"negative x extent", {0, 0, 0}, {-0.1f, 0.5f, 0.5f}, engine::kAllLayers, {}},
      {"negative z extent", {1, 0, 0}, {5, 5, -0.01f}, engine::kAllLayers, {}},
      {"layer mask keeps", {0, 0, 3}, {0.5f, 0.5f, 0.5f}, engine::layer_bit(8), {"deep"}},
      {"layer mask drops", {0, 0, 1.5f}, {1, 1, 2}, engine::layer_bit(0), {"x0", "trig"}},
      {"empty mask", {1, 0, 0}, {10, 10, 10}, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(engine::overlap_box(s, c.center, c.half, c.mask)), c.hits) << c.what;
}

// The game's rules take the first post or band a query returns, so the order is part of the
// contract: colliders come in the order their creation hooks ran. A board built switched off
// (the game builds every board at start and switches one on per level) comes alive after what was
// alive before it, though its components were added first; switching off and on keeps a place.
TEST_F(PhysicsTest, ABoardSwitchedOnLaterComesAfterWhatWasAliveBefore) {
  GameObject* board = nullptr;
  load([&](Scene& s) {
    board = &s.create_object("Board");
    for (int i = 0; i < 2; ++i) {
      GameObject& cell = s.create_object("cell" + std::to_string(i), board);
      cell.transform().set_position({static_cast<float>(i), 0, 0});
      cell.add_component<Collider>();
    }
    board->set_active(false);
    box(s, "post", {0.5f, 0, 0}, {0.2f, 1, 0.2f});
  });
  Scene& s = *engine.scene();
  const Vec3 middle{0.5f, 0, 0}, half{0.1f, 0.1f, 0.1f};
  EXPECT_EQ(names(engine::overlap_box(s, middle, half)), (std::vector<std::string>{"post"}));
  board->set_active(true);
  EXPECT_EQ(names(engine::overlap_box(s, middle, half)), (std::vector<std::string>{"post", "cell0", "cell1"}));
  // A later band is found after the board; the board keeps its place through a switch off and on.
  box(s, "band", {0.5f, 0, 0}, {3, 1, 3});
  board->set_active(false);
  board->set_active(true);
  EXPECT_EQ(names(engine::overlap_box(s, middle, half)), (std::vector<std::string>{"post", "cell0", "cell1", "band"}));
  EXPECT_EQ(names(std::vector<Collider*>(s.colliders().begin(), s.colliders().end())),
            (std::vector<std::string>{"post", "cell0", "cell1", "band"}));
}

// The kept world boxes and the grid must answer exactly as a fresh look at every collider would,
// whatever moved since: the collider, a parent, its box, its parent itself, its switches.
TEST_F(PhysicsTest, OverlapBoxAnswersLikeAFreshLookAfterEveryKindOfChange) {
  std::vector<GameObject*> objs;
  GameObject* parent = nullptr;
  GameObject* other_parent = nullptr;
  load([&](Scene& s) {
    parent = &s.create_object("parent");
    other_parent = &s.create_object("other");
    other_parent->transform().set_position({-7, 0, 3});
    for (int i = 0; i < 24; ++i) {
      GameObject& o = s.create_object("o" + std::to_string(i), i % 3 == 0 ? parent : nullptr);
      o.transform().set_position({static_cast<float>(i % 6) * 1.5f - 4, 0, -static_cast<float>(i / 6) * 1.5f});
      o.add_component<Collider>().set_size({1.2f, 1, 0.8f});
      objs.push_back(&o);
    }
  });
  Scene& s = *engine.scene();
  // A fresh look: the world box from the corners of the local box, every collider in turn.
  auto fresh = [&](Vec3 center, Vec3 half) {
    std::vector<std::string> out;
    engine::Bounds q{center, half * 2.0f};
    for (Collider* c : s.colliders()) {
      if (!c->is_active_and_enabled()) continue;
      Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
      for (int k = 0; k < 8; ++k) {
        Vec3 h = c->size() * 0.5f;
        Vec3 corner{c->center().x + ((k & 1) ? h.x : -h.x), c->center().y + ((k & 2) ? h.y : -h.y),
                    c->center().z + ((k & 4) ? h.z : -h.z)};
        Vec3 w = c->transform().transform_point(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
      }
      if (engine::boxes_touch(q, {(lo + hi) * 0.5f, hi - lo})) out.push_back(c->game_object().name);
    }
    return out;
  };
  auto agree = [&](const std::string& after) {
    for (float x = -6; x <= 6; x += 0.75f)
      for (float z = -7; z <= 4; z += 0.75f) {
        const Vec3 center{x, 0.2f, z}, half{0.3f, 0.3f, 0.6f};
        ASSERT_EQ(names(engine::overlap_box(s, center, half)), fresh(center, half))
            << "after " << after << " at " << x << ", " << z;
      }
  };
  agree("building");
  parent->transform().set_position({0.7f, 0, -0.4f});
  agree("moving a parent");
  parent->transform().set_local_euler({0, 35, 0});
  agree("turning a parent");
  parent->transform().set_local_scale({1.5f, 1, 0.5f});
  agree("scaling a parent");
  objs[4]->transform().set_local_position({2, 0, 2});
  objs[5]->get_component<Collider>()->set_center({0, 0, -3});
  objs[7]->get_component<Collider>()->set_size({40, 1, 1});  // longer than the grid files by cell
  agree("moving one, shifting a box, stretching a box over the whole board");
  objs[3]->transform().set_parent(other_parent, false);
  objs[8]->transform().set_parent(other_parent, true);
  agree("changing parents");
  other_parent->set_active(false);
  objs[10]->get_component<Collider>()->set_enabled(false);
  agree("switching off");
  other_parent->transform().set_position({-1, 0, -1});
  other_parent->set_active(true);
  objs[10]->get_component<Collider>()->set_enabled(true);
  objs[7]->get_component<Collider>()->set_size({1, 1, 1});
  agree("moving while off, switching on again, shrinking back");
  engine.destroy(*objs[11]);
  step();
  agree("destroying one");
  // The same box asked again is answered from what was kept; a layer is a plain field that moves
  // no clock, so it must still be read at the query.
  const Vec3 at = objs[0]->transform().position(), half{0.05f, 0.05f, 0.05f};
  auto on_layer_5 = [&] { return names(engine::overlap_box(s, at, half, engine::layer_bit(5))); };
  auto has_o0 = [](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), "o0") != v.end(); };
  EXPECT_FALSE(has_o0(on_layer_5()));
  objs[0]->layer = 5;
  EXPECT_TRUE(has_o0(on_layer_5()));
  EXPECT_TRUE(has_o0(names(engine::overlap_box(s, at, half))));
}

TEST_F(PhysicsTest, OverlapBoxSeesTheColliderInTheWorld) {
  // Centre offset, parent scale and a quarter turn all move the box the query sees.
  GameObject* o = nullptr;
  Collider* c = nullptr;
  load([&](Scene& s) {
    auto& parent = s.create_object("Parent");
    parent.transform().set_local_scale({2, 2, 2});
    o = &s.create_object("O", &parent);
    c = &o->add_component<Collider>();
    c->set_center({1, 0, 0});
    c->set_size({1, 1, 1});
  });
  Scene& s = *engine.scene();
  // World box: x in [1, 3], y and z in [-1, 1].
  EXPECT_EQ(names(engine::overlap_box(s, {0.95f, 0, 0}, {0, 0, 0})), std::vector<std::string>{});
  EXPECT_EQ(names(engine::overlap_box(s, {2.9f, 0.9f, 0.9f}, {0, 0, 0})), std::vector<std::string>{"O"});
  o->transform().set_local_euler({0, 90, 0});
  // Turned a quarter about y: the centre offset now points along -z.
  EXPECT_EQ(names(engine::overlap_box(s, {0, 0, -2}, {0, 0, 0})), std::vector<std::string>{"O"});
  EXPECT_EQ(names(engine::overlap_box(s, {2, 0, 0}, {0, 0, 0})), std::vector<std::string>{});
}

TEST_F(PhysicsTest, SwitchedOffDisabledAndDestroyedCollidersAreNotFound) {
  Collider *a = nullptr, *b = nullptr, *c = nullptr;
  load([&](Scene& s) {
    a = &box(s, "a", {0, 0, 0});
    b = &box(s, "b", {0, 0, 0});
    c = &box(s, "c", {0, 0, 0});
  });
  Scene& s = *engine.scene();
  a->game_object().set_active(false);
  b->set_enabled(false);
  engine.destroy(c->game_object());
  EXPECT_EQ(names(engine::overlap_box(s, {0, 0, 0}, {1, 1, 1})), (std::vector<std::string>{"c"}));
  step();
  EXPECT_TRUE(engine::overlap_box(s, {0, 0, 0}, {1, 1, 1}).empty());
  a->game_object().set_active(true);
  b->set_enabled(true);
  EXPECT_EQ(names(engine::overlap_box(s, {0, 0, 0}, {1, 1, 1})), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PhysicsTest, ARaycastReturnsTheNearestHitWithinReach) {
  // Boxes in front of a ray along +z from the origin; made farthest first.
  load([&](Scene& s) {
    box(s, "far", {0, 0, 10});
    box(s, "mid", {0, 0, 6}, {1, 1, 1}, 8);
    box(s, "near", {0, 0, 3}, {1, 1, 1}, 0, true);
    box(s, "aside", {3, 0, 1});
  });
  Scene& s = *engine.scene();
  struct Case {
    const char* what;
    engine::Ray ray;
    float reach;
    engine::LayerMask mask;
    const char* hit;  // nullptr: nothing
    float distance;
  };
  const engine::Ray forward{{0, 0, 0}, {0, 0, 1}};
  const Case cases[] = {
      {"nearest of three, a trigger", forward, 100, engine::kAllLayers, "near", 2.5f},
      {"mask skips the nearest", forward, 100, engine::layer_bit(8), "mid", 5.5f},
      {"mask skips two", forward, 100, ~engine::layer_bit(8) & ~engine::layer_bit(0), nullptr, 0},
      {"out of reach", forward, 2.4f, engine::kAllLayers, nullptr, 0},
      {"reach exactly to the face", forward, 2.5f, engine::kAllLayers, "near", 2.5f},
      {"pointing away", {{0, 0, 0}, {0, 0, -1}}, 100, engine::kAllLayers, nullptr, 0},
      {"starting inside", {{0, 0, 6}, {0, 0, 1}}, 100, engine::kAllLayers, "mid", 0},
      {"slanted", {{0, 0, 0}, engine::normalized({3, 0, 1})}, 100, engine::kAllLayers, "aside", 2.5f * 1.0540926f},
      {"sideways past everything", {{-5, 0, 20}, {1, 0, 0}}, 100, engine::kAllLayers, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = engine::raycast(s, c.ray, c.reach, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(hit.has_value()) << hit->collider->game_object().name;
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->game_object().name, c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4);
    Vec3 expect = c.ray.at(c.distance);
    EXPECT_NEAR(hit->point.x, expect.x, 1e-4);
    EXPECT_NEAR(hit->point.z, expect.z, 1e-4);
  }
}

class Toucher : public engine::Component {
 public:
  std::vector<std::string> seen;
  void on_collision_begin(const engine::Collision& c) override {
    seen.push_back("hit " + c.collider->game_object().name + " body " + c.body_object->name);
  }
  void on_trigger_begin(const engine::Collision& c) override {
    seen.push_back("trigger " + c.collider->game_object().name + " body " + c.body_object->name);
  }
};

TEST_F(PhysicsTest, ContactHooksFireOnceWhenABodyBeginsToTouch) {
  GameObject *mover = nullptr, *wall = nullptr, *zone = nullptr;
  Toucher *mover_t = nullptr, *wall_t = nullptr, *zone_t = nullptr;
  load([&](Scene& s) {
    mover = &box(s, "mover", {-5, 0, 0}).game_object();
    mover->add_component<engine::Rigidbody>();
    mover_t = &mover->add_component<Toucher>();
    wall = &box(s, "wall", {0, 0, 0}).game_object();
    wall_t = &wall->add_component<Toucher>();
    zone = &box(s, "zone", {0, 0, 5}, {1, 1, 1}, 0, true).game_object();
    zone_t = &zone->add_component<Toucher>();
    // Two static boxes touching each other never report: neither has a body.
    box(s, "wall2", {1, 0, 0});
  });
  step();
  EXPECT_TRUE(mover_t->seen.empty());
  mover->transform().set_position({-0.5f, 0, 0});
  step(3);
  EXPECT_EQ(mover_t->seen, (std::vector<std::string>{"hit wall body wall"}));
  EXPECT_EQ(wall_t->seen, (std::vector<std::string>{"hit mover body mover"}));
  mover->transform().set_position({0, 0, 5});
  step(3);
  EXPECT_EQ(mover_t->seen, (std::vector<std::string>{"hit wall body wall", "trigger zone body zone"}));
  EXPECT_EQ(zone_t->seen, (std::vector<std::string>{"trigger mover body mover"}));
  // Leaving and coming back begins a new contact.
  mover->transform().set_position({0, 0, 20});
  step();
  mover->transform().set_position({0, 0, 5});
  step();
  EXPECT_EQ(zone_t->seen.size(), 2u);
}

}  // namespace
