// What is drawn flat (bands, markers, numbers, the interface) goes in as few draws as keep the
// picture: frame for frame the same pixels as each thing drawn on its own, in order, with bands
// that cross each other and themselves, see-through ones among them, and panels under labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"

using namespace engine;
using window_test::WindowTest;

namespace {

constexpr int kBands = 12;

// A rectangle's outline of nine points, as a band lies.
void outline(LineRenderer& lr, float x0, float z0, float x1, float z1) {
  const float y = 0.3f, xm = (x0 + x1) / 2, zm = (z0 + z1) / 2;
  lr.set_position_count(9);
  lr.set_positions({{x0, y, z0}, {xm, y, z0}, {x1, y, z0}, {x1, y, zm}, {x1, y, z1}, {xm, y, z1}, {x0, y, z1}, {x0, y, zm}, {x0, y, z0}});
}

void build(Scene& s) {
  GameObject& cam = s.create_object("Main Camera");
  cam.tag = kMainCameraTag;
  cam.transform().set_position({4, 10, -6});
  cam.transform().set_euler({90, 0, 0});
  cam.add_component<Camera>().orthographic_size = 7;
  const uint32_t palette[] = {0xF9D83C, 0xFF4F8A, 0x66BEC4, 0x7E57C2};
  // Bands apart from each other, every other one see-through; then two that cross several.
  for (int b = 0; b < kBands + 2; ++b) {
    auto& lr = s.create_object("Band").add_component<LineRenderer>();
    lr.material = make_material("Band", Color::rgb(palette[b % 4], b % 2 ? 0.6f : 1.0f), true);
    lr.width = 0.16f;
    lr.sorting_order = b + 1;
    if (b < kBands) {
      const float x = static_cast<float>(b % 4) * 2, z = -static_cast<float>(b / 4) * 3;
      outline(lr, x + 0.2f, z - 0.2f, x + 1.6f, z - 2.2f);
    } else {
      outline(lr, 1, -1 - static_cast<float>(b - kBands) * 3, 6.5f, -3.5f - static_cast<float>(b - kBands) * 3);
    }
  }
  // Markers with numbers on them, the numbers drawn after the markers.
  for (int i = 0; i < 8; ++i) {
    GameObject& m = s.create_object("Marker");
    m.transform().set_position({static_cast<float>(i % 4) * 2 + 0.9f, 0.1f, -static_cast<float>(i / 4) * 3 - 1.2f});
    m.transform().set_euler({90, 0, 0});
    auto& sr = m.add_component<SpriteRenderer>();
    sr.sprite = make_sprite("Dot", i % 2 ? SpriteShape::Circle : SpriteShape::RoundedRect);
    sr.size = {0.9f, 0.9f};
    sr.color = Color::rgb(0xC03090, 0.8f);
    GameObject& n = s.create_object("Number");
    n.transform().set_position({static_cast<float>(i % 4) * 2 + 0.9f, 0.2f, -static_cast<float>(i / 4) * 3 - 1.2f});
    n.transform().set_euler({90, 0, 0});
    auto& t = n.add_component<Text>();
    t.text = std::to_string(i + 2);
    t.font_size = 0.7f;
    t.color = Color::rgb(0x42E08A);
  }
  // An interface: buttons with labels, one panel over another, a see-through one over all.
  GameObject& canvas = s.create_object("Canvas");
  canvas.add_component<Canvas>();
  canvas.add_component<RectTransform>().size_delta = {1080, 1920};
  for (int i = 0; i < 4; ++i) {
    GameObject& button = s.create_object("Button", &canvas);
    button.add_component<RectTransform>().set({0.5f, 0}, {static_cast<float>(i % 2) * 460 - 230, 200 + static_cast<float>(i / 2) * 180}, {400, 140});
    auto& img = button.add_component<Image>();
    img.color = Color::rgb(0x3366FF);
    img.corner_radius = 40;
    GameObject& label = s.create_object("Label", &button);
    label.add_component<RectTransform>().stretch();
    auto& t = label.add_component<Text>();
    t.text = "Play <color=#FFB547>" + std::to_string(i) + "</color>";
    t.font_size = 56;
  }
  GameObject& cover = s.create_object("Cover", &canvas);
  cover.add_component<RectTransform>().set({0.5f, 0}, {0, 300}, {900, 300});
  cover.add_component<Image>().color = Color::rgb(0x101820, 0.5f);
}

class FlatBatch : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    eng->register_scene("Flat", [](Scene& s) { build(s); });
    eng->load_scene("Flat");
  }
};

TEST_F(FlatBatch, DrawsThePictureOfEachThingDrawnOnItsOwnInFewerDraws) {
  // The first frame goes through the program for every mode, the later ones through a program of
  // each mode: both ways are held to the picture drawn one thing at a time.
  for (int pass = 0; pass < 12; ++pass) {
    SCOPED_TRACE("frame " + std::to_string(pass));
    backend->batch_flat_layer(true);
    frame(0);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> batched = pixels;
    const long batched_calls = backend->draw_calls_last_frame();
    backend->batch_flat_layer(false);
    frame(0);
    if (HasFatalFailure()) return;
    ASSERT_EQ(pixels.size(), batched.size());
    std::size_t differ = 0, band = 0;
    for (std::size_t p = 0; p + 3 < pixels.size(); p += 4) {
      if (pixels[p] != batched[p] || pixels[p + 1] != batched[p + 1] || pixels[p + 2] != batched[p + 2]) ++differ;
      if (pixels[p] > 200 && pixels[p + 1] > 180 && pixels[p + 2] < 120) ++band;  // yellow: bands are there
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(band, 500u);
    // Fourteen bands, every other one see-through and so stencilled on its own, are more than a
    // dozen draws by themselves, whatever joins the rest; batched, the whole frame is fewer.
    if (pass > 0) {
      EXPECT_GT(backend->draw_calls_last_frame(), 25);
      EXPECT_LT(batched_calls, backend->draw_calls_last_frame() / 2);
    }
  }
}

TEST_F(FlatBatch, ProgramsMadeAheadBetweenFramesLeaveThePictureAsItWas) {
  frame(0);
  frame(0);
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> before = pixels;
  // Right after a frame, and while nothing is due, the window makes what later frames would
  // stop for; what it draws to make it falls outside the view.
  for (int i = 0; i < 10; ++i) backend->next_frame_dt(*eng);
  frame(0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pixels == before);
}

TEST_F(FlatBatch, AThingWithNoOpacityAnywhereIsLeftOut) {
  // A panel faded out to nothing over the whole screen, on top of all: the picture is the same as
  // without it, and nothing is drawn for it.
  frame(0);
  frame(0);
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> without = pixels;
  const long calls = backend->draw_calls_last_frame();
  GameObject& glow = eng->scene()->create_object("Glow", eng->scene()->find("Canvas"));
  glow.add_component<RectTransform>().stretch();
  Image& img = glow.add_component<Image>();
  img.color = Color(1, 1, 1, 0);
  img.corner_radius = 30;
  frame(0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pixels == without);
  EXPECT_EQ(backend->draw_calls_last_frame(), calls);
  // Barely there, it is drawn.
  img.color = Color(1, 1, 1, 0.02f);
  frame(0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(backend->draw_calls_last_frame(), calls + 1);
}

}  // namespace
