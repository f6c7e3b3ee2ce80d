// The camera's two projections agree with each other, and pointer presses reach the right button:
// the paths by which a press on the screen becomes a hit in the world or a click in the UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine_test::EngineTest;

using ViewTest = EngineTest;

float distance_to_ray(const engine::Ray& r, Vec3 p) {
  Vec3 d = engine::normalized(r.direction);
  Vec3 rel = p - r.origin;
  return (rel - d * engine::dot(rel, d)).length();
}

TEST_F(ViewTest, TheRayThroughAPointsScreenPositionPassesThroughThePoint) {
  engine::Camera* cam = nullptr;
  load([&](engine::Scene& s) { cam = &s.create_object("Camera").add_component<engine::Camera>(); });
  struct Pose {
    const char* what;
    bool ortho;
    Vec3 at, euler;
  };
  const Pose poses[] = {
      {"ortho looking down", true, {0, 10, 0}, {90, 0, 0}},
      {"ortho tilted", true, {1, 8, -6}, {55, 10, 0}},
      {"perspective tilted", false, {0, 9, -7}, {50, 0, 0}},
      {"perspective turned", false, {-4, 5, -4}, {35, 40, 5}},
  };
  const Vec3 points[] = {{0, 0, 0}, {2, 0, -1.5f}, {-3, 0.25f, 2}, {1.5f, 1, 1}};
  for (const Pose& p : poses) {
    SCOPED_TRACE(p.what);
    cam->orthographic = p.ortho;
    cam->transform().set_position(p.at);
    cam->transform().set_euler(p.euler);
    for (Vec3 w : points) {
      Vec3 s = cam->world_to_screen(w);
      ASSERT_GT(s.z, 0) << "the point is behind the camera";
      engine::Ray ray = cam->screen_point_to_ray({s.x, s.y});
      EXPECT_LT(distance_to_ray(ray, w), 1e-3f) << w.x << " " << w.y << " " << w.z;
      EXPECT_GT(engine::dot(w - ray.origin, ray.direction), 0) << "the point lies behind the ray";
    }
  }
}

TEST_F(ViewTest, AnOrthographicSizeIsHalfTheScreenHeight) {
  engine::Camera* cam = nullptr;
  load([&](engine::Scene& s) {
    auto& o = s.create_object("Camera");
    o.transform().set_position({0, 10, 0});
    o.transform().set_euler({90, 0, 0});
    cam = &o.add_component<engine::Camera>();
    cam->orthographic_size = 5;
  });
  // 960 pixels high shows 10 units: 96 pixels a unit, the screen centre on the camera's axis.
  Vec3 c = cam->world_to_screen({0, 0, 0});
  EXPECT_NEAR(c.x, 270, 1e-3);
  EXPECT_NEAR(c.y, 480, 1e-3);
  Vec3 top = cam->world_to_screen({0, 0, 5});
  EXPECT_NEAR(top.y, 960, 1e-3);
  Vec3 right = cam->world_to_screen({1, 0, 0});
  EXPECT_NEAR(right.x, 270 + 96, 1e-3);
}

class UiTest : public EngineTest {
 public:
  int clicks = 0;
  engine::GameObject* button = nullptr;
  engine::Image* overlay = nullptr;
  // A 1080x1920 reference canvas on a 540x960 screen: the 200x100 button is 100x50 pixels,
  // centred on the screen. The overlay is drawn after it and covers its left half.
  void SetUp() override {
    load([this](engine::Scene& s) {
      auto& canvas = s.create_object("Canvas");
      canvas.add_component<engine::Canvas>();
      canvas.add_component<engine::RectTransform>();
      button = &s.create_object("PlayButton", &canvas);
      button->add_component<engine::RectTransform>().set({0.5f, 0.5f}, {0, 0}, {200, 100});
      button->add_component<engine::Image>().raycast_target = true;
      button->add_component<engine::Button>().on_click.add([this] { ++clicks; });
      auto& cover = s.create_object("Cover", &canvas);
      cover.add_component<engine::RectTransform>().set({0.5f, 0.5f}, {-50, 0}, {100, 100});
      overlay = &cover.add_component<engine::Image>();
    });
    step();
  }
  void tap(Vec2 down, Vec2 up) {
    engine.input().queue_press(down);
    engine.input().queue_release(up);
    step(3);
  }
};

// The canvas keeps the list of rectangles it lays out until the hierarchy changes: one added
// after the first layout must be laid out just as one that was there from the start.
TEST_F(UiTest, ARectangleAddedToACanvasLaterIsLaidOutLikeTheFirstOnes) {
  engine::GameObject& canvas = *engine.scene()->find("Canvas");
  auto corner = [&](const char* name) -> engine::RectTransform& {
    auto& rt = engine.scene()->create_object(name, &canvas).add_component<engine::RectTransform>();
    rt.set({1, 1}, {-100, -100}, {200, 200});
    return rt;
  };
  // A window whose width can change: a corner rectangle moves only when it is laid out again.
  struct Resizable : engine::HeadlessBackend {
    Vec2 size{540, 960};
    Vec2 screen_size() const override { return size; }
  } screen;
  engine.set_backend(&screen);
  engine::RectTransform& early = corner("Early");
  step();
  step();  // laid out again from the kept list
  engine::RectTransform& late = corner("Late");
  step();
  screen.size = {720, 960};
  step();
  const auto [lo, hi] = early.world_rect();
  EXPECT_GT(lo.x, 540) << "the corner rectangle did not follow the wider window";
  EXPECT_EQ(late.world_rect(), early.world_rect());
  engine.set_backend(nullptr);
}

TEST_F(UiTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  struct Case {
    const char* what;
    Vec2 down, up;
    bool overlay_catches;
    int clicks;
  };
  const Case cases[] = {
      {"on the button", {290, 480}, {300, 490}, false, 1},
      {"on its corner", {320, 505}, {320, 505}, false, 1},
      {"just outside", {321, 480}, {321, 480}, false, 0},
      {"released outside", {290, 480}, {400, 480}, false, 0},
      {"pressed outside, released on it", {400, 480}, {290, 480}, false, 0},
      {"under an overlay that lets presses through", {250, 480}, {250, 480}, false, 1},
      {"under an overlay that catches presses", {250, 480}, {250, 480}, true, 0},
      {"beside a catching overlay", {290, 480}, {290, 480}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    overlay->raycast_target = c.overlay_catches;
    tap(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiTest, ASwitchedOffOrNonInteractableButtonTakesNoClicks) {
  auto* b = button->get_component<engine::Button>();
  b->interactable = false;
  tap({290, 480}, {290, 480});
  b->click();
  EXPECT_EQ(clicks, 0);
  b->interactable = true;
  button->set_active(false);
  tap({290, 480}, {290, 480});
  EXPECT_FALSE(engine::click_button_named(*engine.scene(), "PlayButton"));
  EXPECT_EQ(clicks, 0);
  button->set_active(true);
  EXPECT_TRUE(engine::click_button_named(*engine.scene(), "PlayButton"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace

// What the keyboard and a screen reader may offer: a button a touch at its middle would press.
TEST_F(UiTest, AButtonIsInReachWhenATouchAtItsMiddleLandsOnIt) {
  struct Case {
    const char* what;
    Vec2 cover_at, cover_size;  // canvas units from the middle; the button is 200x100 there
    bool cover_catches;
    float button_scale;
    bool in_reach;
  };
  const Case cases[] = {
      {"nothing over it", {600, 0}, {100, 100}, true, 1, true},
      {"under a backdrop that lets touches through", {0, 0}, {1080, 1920}, false, 1, true},
      {"under a backdrop that takes touches", {0, 0}, {1080, 1920}, true, 1, false},
      {"a corner under a catcher, its middle clear", {-90, 40}, {40, 40}, true, 1, true},
      {"shrunk to nothing, waiting to pop in", {600, 0}, {100, 100}, true, 0, false},
  };
  auto& b = *button->get_component<engine::Button>();
  auto& cover = *overlay->game_object().get_component<engine::RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cover.set({0.5f, 0.5f}, c.cover_at, c.cover_size);
    overlay->raycast_target = c.cover_catches;
    button->transform().set_local_scale({c.button_scale, c.button_scale, 1});
    step();
    EXPECT_EQ(engine::in_reach(*engine.scene(), b), c.in_reach);
    const std::vector<engine::Button*> all = engine::buttons_in_reach(*engine.scene());
    EXPECT_EQ(all.size(), c.in_reach ? 1u : 0u);
  }
  button->transform().set_local_scale({1, 1, 1});
  button->set_active(false);
  step();
  EXPECT_FALSE(engine::in_reach(*engine.scene(), b)) << "switched off";
}
