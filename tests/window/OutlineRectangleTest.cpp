// Round solids seen through an orthographic camera are drawn in the rectangle round their outline
// rather than in their box: whatever their turn and uneven scale, the picture is the box's one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "WindowFixture.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"

using namespace engine;
using window_test::WindowTest;

namespace {

// Every round kind in a few turns and stretches, a grid of them under a slanted orthographic
// camera as the game's, with a tile under each so that depth against a box counts too.
void build(Scene& s) {
  GameObject& cam = s.create_object("Main Camera");
  cam.tag = kMainCameraTag;
  cam.transform().set_position({2.5f, 8, -6.5f});
  cam.transform().set_euler({55, 0, 0});
  Camera& camera = cam.add_component<Camera>();
  camera.orthographic = true;
  camera.orthographic_size = 4;
  const MeshKind kinds[] = {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder};
  const Vec3 turns[] = {{0, 0, 0}, {0, 0, 30}, {40, 25, 10}, {90, 0, 0}, {-20, 70, 60}};
  const Vec3 stretches[] = {{0.3f, 0.3f, 0.3f}, {0.2f, 0.45f, 0.35f}};
  auto tile = make_material("Tile", Color::rgb(0x34425C));
  auto pin = make_material("Pin", Color::rgb(0xFF4F8A));
  auto ghost = make_material("Ghost", Color{0.4f, 0.9f, 1, 0.5f});
  int i = 0;
  for (MeshKind kind : kinds)
    for (const Vec3& turn : turns)
      for (const Vec3& stretch : stretches) {
        const float x = static_cast<float>(i % 6), z = -static_cast<float>(i / 6);
        GameObject& t = s.create_object("Tile");
        t.transform().set_position({x, -0.05f, z});
        t.transform().set_local_scale({0.9f, 0.1f, 0.9f});
        t.add_component<MeshRenderer>().material = tile;
        GameObject& o = s.create_object("Round");
        // Sunk a little into its tile, so the two meet along a traced line.
        o.transform().set_position({x, 0.1f, z});
        o.transform().set_euler(turn);
        o.transform().set_local_scale(stretch);
        auto& mr = o.add_component<MeshRenderer>();
        mr.mesh = kind;
        mr.material = i % 5 == 4 ? ghost : pin;
        ++i;
      }
}

class OutlineRectangles : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    eng->register_scene("Rounds", [](Scene& s) { build(s); });
    eng->load_scene("Rounds");
  }
};

TEST_F(OutlineRectangles, DrawTheSamePictureAsTheBoxes) {
  backend->outline_rectangles(false);
  frame();
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> boxed = pixels;
  backend->outline_rectangles(true);
  std::vector<uint8_t> outlined;
  int w = 0, h = 0;
  ASSERT_TRUE(backend->read_frame(outlined, w, h));
  ASSERT_EQ(outlined.size(), boxed.size());

  // Pink pins or blue-white ghosts: the shapes are really there.
  std::size_t shape_pixels = 0, differ = 0;
  for (std::size_t p = 0; p + 3 < boxed.size(); p += 4) {
    if (boxed[p] > 150 && boxed[p + 1] < 200) ++shape_pixels;
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(boxed[p + c]) - int(outlined[p + c])));
    // The traced point is found from another spot on the same view ray: rounding, no more.
    if (most > 2) ++differ;
  }
  EXPECT_GT(shape_pixels, 3000u);
  EXPECT_EQ(differ, 0u);
}

}  // namespace
