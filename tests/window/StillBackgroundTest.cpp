// The picture kept of still solids: whatever moved, changed colour or went away, a frame drawn
// over the kept picture is, pixel for pixel, the frame drawn from nothing, in the window itself.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"

using namespace engine;
using window_test::WindowTest;

namespace {

// Borrowed pointers into the scene's components, so they are good only while that scene is loaded.
// build() appends to the lists without clearing them, which suits one load for each Board. Tiles
// and pins are stored row by row, five to a row: index r * 5 + c.
struct Board {
  Camera* camera = nullptr;
  std::vector<MeshRenderer*> tiles, pins, heads;
  LineRenderer* band = nullptr;
};

// Tiles, posts with heads, and pins standing close to the heads so that soft edges overlap.
void build(Scene& s, Board& out) {
  GameObject& cam = s.create_object("Main Camera");
  cam.tag = kMainCameraTag;
  // Looking down at the board's centre from its near side, at a slant, as the game does.
  cam.transform().set_position({2.5f, 8, -6.2f});
  // Pitched 65 degrees down from a height of 8, the view meets the ground 8 / tan(65°), about
  // 3.73, ahead: z = -6.2 + 3.73 = -2.47, near the board's centre at -2.5.
  cam.transform().set_euler({65, 0, 0});
  out.camera = &cam.add_component<Camera>();
  out.camera->orthographic = false;
  out.camera->field_of_view = 70;
  // One material is shared by all pieces of a kind, so a test that recolours a single piece must
  // give its renderer a new material instead of editing this one.
  auto tile = make_material("Tile", Color::rgb(0x34425C));
  auto post = make_material("Post", Color::rgb(0x7D8AA3));
  auto head = make_material("Head", Color::rgb(0xF3F5FA));
  auto pin = make_material("Pin", Color::rgb(0xFF4F8A));
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      GameObject& t = s.create_object("Tile");
      t.transform().set_position({c + 0.5f, -0.05f, -(r + 0.5f)});
      t.transform().set_local_scale({0.94f, 0.1f, 0.94f});
      auto& mr = t.add_component<MeshRenderer>();
      mr.material = tile;
      out.tiles.push_back(&mr);
      GameObject& p = s.create_object("Pin");
      // The offset of 0.12 on both axes puts each pin about 0.17 from the post at its tile's
      // corner, close enough for the two outlines to meet on screen.
      p.transform().set_position({c + 0.12f, 0.2f, -(r + 0.12f)});
      p.transform().set_local_scale({0.16f, 0.2f, 0.16f});
      auto& pr = p.add_component<MeshRenderer>();
      pr.mesh = MeshKind::Capsule;
      pr.material = pin;
      out.pins.push_back(&pr);
    }
  // Posts stand on tile corners, so both loops include 5 and make 36 of them. Heads are therefore
  // indexed r * 6 + c: heads[7] is row 1, column 1.
  for (int r = 0; r <= 5; ++r)
    for (int c = 0; c <= 5; ++c) {
      GameObject& p = s.create_object("Post");
      p.transform().set_position({static_cast<float>(c), 0.15f, -static_cast<float>(r)});
      p.transform().set_local_scale({0.08f, 0.15f, 0.08f});
      auto& stem = p.add_component<MeshRenderer>();
      stem.mesh = MeshKind::Cylinder;
      stem.material = post;
      GameObject& h = s.create_object("Head");
      h.transform().set_position({static_cast<float>(c), 0.32f, -static_cast<float>(r)});
      h.transform().set_local_scale(Vec3::one() * 0.22f);
      auto& hr = h.add_component<MeshRenderer>();
      hr.mesh = MeshKind::Sphere;
      hr.material = head;
      out.heads.push_back(&hr);
    }
  GameObject& band = s.create_object("Band");
  out.band = &band.add_component<LineRenderer>();
  out.band->material = make_material("Band", Color::rgb(0xF9D83C), true);
  out.band->set_position_count(3);
  out.band->set_positions({{1, 0.3f, -1}, {3, 0.3f, -1}, {3, 0.3f, -3}});
}

class StillBackground : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    eng->register_scene("Board", [this](Scene& s) { build(s, board); });
    eng->load_scene("Board");
    backend->keep_still_background(true);
  }
  // What the window holds: a frame read back is drawn again from nothing, so the frame that went
  // over the kept picture is read from the window itself, which the offscreen driver leaves as
  // it was shown.
  std::vector<uint8_t> window_pixels() const {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return rgba;
  }
  // The frame just shown, then the same scene shown again with nothing kept: equal bytes.
  void expect_same_as_from_nothing(const std::string& when) {
    std::vector<uint8_t> kept = window_pixels();
    backend->keep_still_background(false);
    frame();
    if (HasFatalFailure()) return;
    std::vector<uint8_t> fresh = window_pixels();
    backend->keep_still_background(true);
    ASSERT_EQ(fresh.size(), kept.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) differ += kept[i] != fresh[i];
    EXPECT_EQ(differ, 0u) << when;
  }
  Board board;
};

TEST_F(StillBackground, FramesOverTheKeptPictureAreTheFramesDrawnFromNothing) {
  Transform& moving_pin = board.pins[12]->transform();
  const Vec3 rest = moving_pin.position();
  // The steps share one scene and build on each other, so their order matters. Those with an empty
  // change draw further frames of an unaltered scene, covering the kept picture while it is in use
  // as well as just after a change.
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"nothing has moved yet", [] {}},
      {"all still for two frames", [] {}},
      {"all still for longer", [] {}},
      {"a pin in the middle pops up", [&] { moving_pin.set_position(rest + Vec3{0, 0.3f, 0}); }},
      {"the pin stays up", [] {}},
      {"the pin swells", [&] { moving_pin.set_local_scale({0.2f, 0.25f, 0.2f}); }},
      {"the pin leans into the head beside it", [&] { moving_pin.set_euler({0, 0, 25}); }},
      {"the pin is back", [&] {
         // Undoes all three earlier changes to the pin; the scale has to match the one given in
         // build().
         moving_pin.set_position(rest);
         moving_pin.set_euler({0, 0, 0});
         moving_pin.set_local_scale({0.16f, 0.2f, 0.16f});
       }},
      {"still again", [] {}},
      {"the first tile changes colour", [&] { board.tiles[0]->material = make_material("Lit", Color::rgb(0x66BEC4)); }},
      {"a head goes away", [&] { board.heads[7]->game_object().set_active(false); }},
      {"a far pin turns translucent", [&] { board.pins[2]->material = make_material("Ghost", Color{1, 0.3f, 0.5f, 0.5f}); }},
      {"the band moves", [&] { board.band->set_position(1, {2, 0.3f, -1}); }},
      {"the background changes", [&] { board.camera->background = Color::rgb(0x102030); }},
      {"the camera moves", [&] { board.camera->transform().set_position({2.4f, 8, -6.2f}); }},
      {"still after the move", [] {}},
      {"still for two frames after the move", [] {}},
  };
  for (const auto& step : steps) {
    step.change();
    frame();
    // Stops on a failed read in frame(), and also on a fatal failure left by the previous step's
    // comparison, since an ASSERT in a helper does not end the test.
    if (HasFatalFailure()) return;
    expect_same_as_from_nothing(step.what);
  }
}

TEST_F(StillBackground, AStillBoardIsCopiedInRatherThanDrawn) {
  // Several unchanged frames come first so that the count is taken once the kept picture is in
  // use.
  for (int i = 0; i < 4; ++i) frame();
  const long kept = backend->draw_calls_last_frame();
  backend->keep_still_background(false);
  frame();
  // The board's 122 meshes (25 tiles, 25 pins, 36 stems, 36 heads) add only three draws, so the
  // difference below counts batches, not objects.
  const long drawn = backend->draw_calls_last_frame();
  backend->keep_still_background(true);
  // Drawn from nothing, the tiles, posts and the heads and pins are a draw each; kept, only the
  // band is drawn.
  EXPECT_EQ(drawn - kept, 3);
  // Kept off and on again, the picture still holds.
  frame();
  // A single frame after switching back on must already reach the low count, with no new run of
  // still frames.
  EXPECT_EQ(backend->draw_calls_last_frame(), kept);
}

}  // namespace
