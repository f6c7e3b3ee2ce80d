// Pixels of real frames: a small board with a band, coloured numbers and a button, rendered
// offscreen and read back, so a wrong projection, a lost colour or a misplaced panel shows up.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <SDL.h>

#include "WindowFixture.h"
#include "board/BoardSpace.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"

using namespace engine;
using window_test::Rgb;
using window_test::WindowTest;

namespace {

const Color kBackground = Color::rgb(0x2B3440);
const Color kCell = Color::rgb(0xC8CED6);
const Color kBand = Color::rgb(0xE69F00);
const Color kGreen = Color::rgb(0x22B14C);
const uint32_t kRedHex = 0xE0302A;
const Color kButton = Color::rgb(0x3366FF);
const Color kSprite = Color::rgb(0xC03090);
constexpr int kCols = 5, kRows = 5;

// Cells laid out as on the game's boards.
using taut::board::cell_centre;

struct BoardScene {
  Camera* camera = nullptr;
  LineRenderer* band = nullptr;
  Text* green = nullptr;
  Text* red = nullptr;
  Button* button = nullptr;
  Image* panel = nullptr;
  Image* rounded = nullptr;
  Collider* collider = nullptr;
  SpriteRenderer* sprite = nullptr;
  ParticleEmitter* sparks = nullptr;
};

void build(Scene& s, BoardScene& out) {
  GameObject& cam = s.create_object("Main Camera");
  cam.tag = engine::kMainCameraTag;
  cam.transform().set_position({kCols * 0.5f, 10, -kRows * 0.5f});
  cam.transform().set_euler({90, 0, 0});
  out.camera = &cam.add_component<Camera>();
  out.camera->orthographic_size = 5;
  out.camera->background = kBackground;

  auto cell_mat = make_material("Cell", kCell);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      GameObject& cell = s.create_object("Cell");
      cell.transform().set_position(cell_centre(c, r, -0.1f));
      cell.transform().set_local_scale({0.94f, 0.2f, 0.94f});
      auto& mr = cell.add_component<MeshRenderer>();
      mr.mesh = MeshKind::Box;
      mr.material = cell_mat;
    }
  GameObject& collider_obj = s.create_object("Collider");
  collider_obj.transform().set_position(cell_centre(4, 0, 0));
  out.collider = &collider_obj.add_component<BoxCollider>();

  // A band over the 2x2 cells between posts (1, -1) and (3, -3): nine points round the rectangle.
  GameObject& band = s.create_object("Band");
  out.band = &band.add_component<LineRenderer>();
  out.band->material = make_material("Band", kBand, true);
  out.band->width = 0.16f;
  out.band->sorting_order = 3;
  out.band->set_position_count(9);
  const float y = 0.3f;
  out.band->set_positions({{1, y, -1}, {2, y, -1}, {3, y, -1}, {3, y, -2}, {3, y, -3}, {2, y, -3}, {1, y, -3}, {1, y, -2}, {1, y, -1}});

  auto number = [&](int col, int row, const char* text, Color c) -> Text& {
    GameObject& o = s.create_object("Number");
    o.transform().set_position(cell_centre(col, row, 0.05f));
    o.transform().set_euler({90, 0, 0});
    auto& t = o.add_component<Text>();
    t.text = text;
    t.font_size = 0.8f;
    t.color = c;
    return t;
  };
  out.green = &number(0, 4, "8", kGreen);
  // The red one takes its colour from markup, over a white base colour.
  out.red = &number(4, 4, "<color=#E0302A>3</color>", Color{1, 1, 1, 1});

  // A round marker lying on a cell, and a spark emitter over another.
  GameObject& marker = s.create_object("Marker");
  marker.transform().set_position(cell_centre(4, 2, 0.1f));
  marker.transform().set_euler({90, 0, 0});
  out.sprite = &marker.add_component<SpriteRenderer>();
  out.sprite->sprite = make_sprite("Dot", SpriteShape::Circle);
  out.sprite->size = {0.9f, 0.9f};
  out.sprite->color = kSprite;
  GameObject& emitter = s.create_object("Sparks");
  emitter.transform().set_position(cell_centre(0, 2, 0.2f));
  out.sparks = &emitter.add_component<ParticleEmitter>();
  out.sparks->material = make_material("Spark", Color::rgb(0xFFF4B8), true);
  out.sparks->spread = 0;  // they stay where they are born
  out.sparks->size = 0.4f;

  GameObject& canvas = s.create_object("Canvas");
  canvas.add_component<Canvas>();
  // Children are placed against the reference frame, which the canvas keeps once it is fitted.
  canvas.add_component<RectTransform>().size_delta = {1080, 1920};
  GameObject& button = s.create_object("PlayButton", &canvas);
  auto& rt = button.add_component<RectTransform>();
  rt.set({0.5f, 0}, {0, 220}, {420, 140});
  out.panel = &button.add_component<Image>();
  out.panel->color = kButton;
  out.panel->raycast_target = true;
  out.button = &button.add_component<Button>();

  GameObject& rounded = s.create_object("Rounded", &canvas);
  rounded.add_component<RectTransform>().set({0.5f, 1}, {0, -200}, {600, 200});
  out.rounded = &rounded.add_component<Image>();
  out.rounded->color = Color{1, 1, 1, 1};
  out.rounded->corner_radius = 60;
}

class RenderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    eng->register_scene("Board", [this](Scene& s) { build(s, scene); });
    eng->load_scene("Board");
    frame();
  }
  Vec2 screen_of(Vec3 world) const {
    Vec3 p = scene.camera->world_to_screen(world);
    return {p.x, p.y};
  }
  // Screen pixels of a square of `half` world units round a board point that differ from `bg`.
  struct Ink {
    Rgb colour;
    int x, y;
  };
  std::vector<Ink> ink_near(Vec3 centre, float half, Rgb bg, int threshold) const {
    Vec2 a = screen_of(centre - Vec3{half, 0, half}), b = screen_of(centre + Vec3{half, 0, half});
    std::vector<Ink> ink;
    for (int y = static_cast<int>(std::min(a.y, b.y)); y <= static_cast<int>(std::max(a.y, b.y)); ++y)
      for (int x = static_cast<int>(std::min(a.x, b.x)); x <= static_cast<int>(std::max(a.x, b.x)); ++x) {
        Rgb p = at(static_cast<float>(x), static_cast<float>(y));
        if (window_test::distance(p, bg) > threshold) ink.push_back({p, x, y});
      }
    return ink;
  }
  BoardScene scene;
};

TEST_F(RenderTest, FrameIsTheDrawableSizeAndClearedToTheCameraBackground) {
  EXPECT_EQ(width, 540);
  EXPECT_EQ(height, 960);
  EXPECT_EQ(backend->screen_size(), (Vec2{540, 960}));
  // Above the board, below the rounded panel: only the background.
  Rgb corner = at(5, 700);
  EXPECT_LE(window_test::distance(corner, window_test::rgb_of(kBackground)), 3);
}

TEST_F(RenderTest, BandStripCarriesItsColourAndFarCellsDoNot) {
  const Rgb band = window_test::rgb_of(kBand);
  // Mid-edge points of each side of the band, and a post corner where two sides join.
  for (Vec3 p : {Vec3{2, 0.3f, -1}, Vec3{3, 0.3f, -2}, Vec3{2, 0.3f, -3}, Vec3{1, 0.3f, -2}, Vec3{3, 0.3f, -3}}) {
    Vec2 s = screen_of(p);
    EXPECT_LE(window_test::distance(at(s.x, s.y), band), 6) << "band missing at " << p.x << "," << p.z;
  }
  // The middle of a covered cell is inside the band but not under its strip, and a far cell is
  // nowhere near it: both show the lit cell colour.
  for (Vec3 p : {cell_centre(1, 1), cell_centre(3, 4), cell_centre(0, 0)}) {
    Vec2 s = screen_of(p);
    Rgb px = at(s.x, s.y);
    EXPECT_GT(window_test::distance(px, band), 120) << "band colour leaks into cell " << p.x << "," << p.z;
    EXPECT_LE(window_test::distance(px, window_test::rgb_of(kCell)), 60) << "cell not drawn at " << p.x << "," << p.z;
  }
  // The strip is about its width wide: 0.16 units is 15 pixels here; 0.2 units off the edge is clear.
  Vec2 off = screen_of({2, 0.3f, -1.2f});
  EXPECT_GT(window_test::distance(at(off.x, off.y), band), 120);
}

TEST_F(RenderTest, NumbersShowTheirOwnColourCentredOnTheCell) {
  struct Case {
    Vec3 centre;
    bool want_green;
  };
  const Rgb cell = window_test::rgb_of(kCell);
  for (Case c : {Case{cell_centre(0, 4), true}, Case{cell_centre(4, 4), false}}) {
    std::vector<Ink> ink = ink_near(c.centre, 0.4f, cell, 150);
    ASSERT_GT(ink.size(), 60u) << "no glyph drawn";
    int hue_ok = 0;
    double sx = 0, sy = 0;
    for (const Ink& i : ink) {
      Rgb p = i.colour;
      bool green = p.g > p.r + 40 && p.g > p.b + 40;
      bool red = p.r > p.g + 40 && p.r > p.b + 40;
      hue_ok += c.want_green ? green : red;
      sx += i.x;
      sy += i.y;
    }
    EXPECT_GT(hue_ok, static_cast<int>(ink.size() * 9 / 10)) << (c.want_green ? "green" : "red") << " number";
    // The digit's ink balances round the cell centre (within 0.06 units, about 6 pixels).
    Vec2 centre = screen_of(c.centre);
    const double n = static_cast<double>(ink.size()), px_per_unit = 960.0 / 10;
    EXPECT_NEAR(sx / n, centre.x, 0.06 * px_per_unit);
    EXPECT_NEAR(sy / n, centre.y, 0.06 * px_per_unit);
  }
}

TEST_F(RenderTest, ButtonIsDrawnWhereItsRectSaysAndDarkensWhilePressed) {
  auto [lo, hi] = scene.button->game_object().get_component<RectTransform>()->world_rect();
  const Rgb blue = window_test::rgb_of(kButton);
  Vec2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
  EXPECT_LE(window_test::distance(at(mid.x, mid.y), blue), 3);
  EXPECT_LE(window_test::distance(at(lo.x + 2, lo.y + 2), blue), 3);
  EXPECT_LE(window_test::distance(at(hi.x - 2, hi.y - 2), blue), 3);
  EXPECT_GT(window_test::distance(at(lo.x - 3, mid.y), blue), 200);
  EXPECT_GT(window_test::distance(at(hi.x + 3, mid.y), blue), 200);
  EXPECT_GT(window_test::distance(at(mid.x, hi.y + 3), blue), 200);

  eng->input().queue_press(mid);
  frame();
  ASSERT_TRUE(scene.button->pressed_visual());
  Rgb pressed = at(mid.x, mid.y);
  EXPECT_LT(pressed.b, blue.b - 20);
  EXPECT_LT(std::abs(pressed.b * 100 / blue.b - pressed.g * 100 / blue.g), 3) << "darkened, not recoloured";
  eng->input().queue_release(mid);
  frame();
  EXPECT_LE(window_test::distance(at(mid.x, mid.y), blue), 3);
}

TEST_F(RenderTest, RoundedPanelLeavesItsCornersOpen) {
  auto [lo, hi] = scene.rounded->game_object().get_component<RectTransform>()->world_rect();
  const Rgb white{255, 255, 255};
  const Rgb bg = window_test::rgb_of(kBackground);
  // The radius is 60 canvas units, 30 pixels on this half-size screen.
  EXPECT_LE(window_test::distance(at(lo.x + 2, lo.y + 2), bg), 6);
  EXPECT_LE(window_test::distance(at(hi.x - 2, hi.y - 2), bg), 6);
  EXPECT_LE(window_test::distance(at(lo.x + 2, (lo.y + hi.y) * 0.5f), white), 3);
  EXPECT_LE(window_test::distance(at(lo.x + 35, lo.y + 2), white), 3);
}

TEST_F(RenderTest, GuidesShowCollidersOnlyWhenSwitchedOn) {
  Bounds b = scene.collider->world_bounds();
  // The collider's edge along x at its top, seen from above.
  Vec2 edge = screen_of({b.center.x, b.max().y, b.max().z});
  auto greenish = [](Rgb p) { return p.g > 200 && p.r < 150; };
  auto any_green_near = [&](Vec2 s) {
    for (int dy = -2; dy <= 2; ++dy)
      if (greenish(at(s.x, s.y + static_cast<float>(dy)))) return true;
    return false;
  };
  EXPECT_FALSE(any_green_near(edge));

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F1;
  SDL_PushEvent(&e);
  frame();
  ASSERT_TRUE(eng->guides_visible());
  EXPECT_TRUE(any_green_near(edge));
}

TEST_F(RenderTest, SpriteFillsItsShapeNotItsWholeQuad) {
  const Rgb magenta = window_test::rgb_of(kSprite);
  Vec3 c = cell_centre(4, 2);
  Vec2 mid = screen_of(c), edge = screen_of(c + Vec3{0.4f, 0, 0}), corner = screen_of(c + Vec3{0.4f, 0, 0.4f});
  EXPECT_LE(window_test::distance(at(mid.x, mid.y), magenta), 6);
  EXPECT_LE(window_test::distance(at(edge.x, edge.y), magenta), 6);
  EXPECT_LE(window_test::distance(at(corner.x, corner.y), window_test::rgb_of(kCell)), 60) << "a circle has no corners";
}

TEST_F(RenderTest, SparksGlowWhileAliveAndVanishWithTheEmitter) {
  auto brightness = [&](Vec3 world) {
    Vec2 p = screen_of(world);
    Rgb c = at(p.x, p.y);
    return c.r + c.g + c.b;
  };
  // A plain cell of the same board, lit the same way, is the reference.
  const int plain = brightness(cell_centre(2, 4));
  for (int i = 0; i < 6; ++i) frame();
  ASSERT_FALSE(scene.sparks->sparks().empty());
  EXPECT_GT(brightness(cell_centre(0, 2)), plain + 40);
  scene.sparks->set_enabled(false);
  frame();
  EXPECT_LE(std::abs(brightness(cell_centre(0, 2)) - plain), 6);
}

TEST_F(RenderTest, AFullBoardIsAFewDozenDrawCalls) {
  // Several hundred meshes of a few kinds and materials batch into a draw per family of shapes,
  // and opaque bands join the flat layer's one batch.
  eng->register_scene("Big", [](Scene& s) {
    GameObject& cam = s.create_object("Main Camera");
    cam.transform().set_position({4.5f, 10, -6});
    cam.transform().set_euler({90, 0, 0});
    cam.add_component<Camera>().orthographic_size = 8;
    std::vector<MaterialRef> mats;
    for (uint32_t hex : {0xF9D83Cu, 0xFF4F8Au, 0x66BEC4u, 0x7E57C2u}) mats.push_back(make_material("m", Color::rgb(hex)));
    for (int i = 0; i < 108 * 4 + 130 * 2; ++i) {
      GameObject& o = s.create_object("Pin");
      o.transform().set_position({static_cast<float>(i % 9), 0, -static_cast<float>(i / 60)});
      o.transform().set_local_scale({0.2f, 0.2f, 0.2f});
      auto& mr = o.add_component<MeshRenderer>();
      mr.mesh = i % 3 == 0 ? MeshKind::Capsule : i % 3 == 1 ? MeshKind::Sphere : MeshKind::Cylinder;
      mr.material = mats[static_cast<std::size_t>(i) % mats.size()];
    }
    for (int b = 0; b < 20; ++b) {
      auto& lr = s.create_object("Band").add_component<LineRenderer>();
      lr.material = mats[static_cast<std::size_t>(b) % mats.size()];
      lr.set_position_count(2);
      lr.set_positions({{0, 0.3f, -static_cast<float>(b) * 0.5f}, {5, 0.3f, -static_cast<float>(b) * 0.5f}});
    }
  });
  eng->load_scene("Big");
  frame();
  EXPECT_GE(backend->draw_calls_last_frame(), 2);  // the meshes and the bands: something was drawn
  EXPECT_LE(backend->draw_calls_last_frame(), 8);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
  std::string path = std::string(TAUT_BINARY_DIR) + "/window_board.png";
  std::remove(path.c_str());
  std::string error;
  ASSERT_TRUE(backend->save_screenshot(path, &error)) << error;
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  f.seekg(16);
  unsigned char wh[8] = {};
  f.read(reinterpret_cast<char*>(wh), 8);
  EXPECT_EQ((wh[0] << 24) | (wh[1] << 16) | (wh[2] << 8) | wh[3], 540);
  EXPECT_EQ((wh[4] << 24) | (wh[5] << 16) | (wh[6] << 8) | wh[7], 960);
}

}  // namespace
