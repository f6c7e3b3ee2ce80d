// The satisfied mark on a real Game scene, drawn by the window backend: a number covered by its
// band wears a bright ring round its disc, so the frame shows more than a change of hue.
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "board/BoardSpace.h"
#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "scenes/Look.h"
#include "scenes/Setup.h"

namespace {

using window_test::Rgb;

class MarkTest : public window_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    dir = std::filesystem::temp_directory_path() / ("taut-mark-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "LevelData");
    std::ofstream(dir / "LevelData" / "Level1.level") << "size x3_3\ngrid\n3 . .\n. . .\n6 . .\n";
    scenes::Options o;
    o.asset_dir = dir.string();
    scenes::register_all(*eng, o);
    eng->load_scene("Game");
  }
  void TearDown() override {
    WindowTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      script.feed(*eng);
      frame();
    }
  }
  std::filesystem::path dir;
  engine::InputScript script;
};

TEST_F(MarkTest, ASatisfiedNumberWearsARingThatShowsInTheFrame) {
  run(0.2);
  eng->input().queue_click("PlayButton");
  run(0.2);
  engine::GameObject* mark = eng->scene()->find("Mark_0_0", true);
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->active_self()) << "no mark before the number is satisfied";

  script.set_plane(taut::board::kScriptBoard);
  // The 3 along the top row: satisfied, while the 6 keeps the level going (no win card on top).
  script.add_drag(eng->time(), {true, {0.08f, -0.08f}}, {true, {2.92f, -0.92f}}, 0.3);
  run(2.5);
  ASSERT_TRUE(mark->active_self());
  ASSERT_EQ(taut::GameManager::Instance()->GameStatus, taut::GameStatus::Playing);
  std::vector<uint8_t> with_mark = pixels;

  // The same frame without the ring: what differs is what the ring adds to the picture.
  mark->set_active(false);
  frame(0);
  mark->set_active(true);
  engine::Camera* cam = eng->main_camera();
  ASSERT_NE(cam, nullptr);
  const engine::Vec3 centre = mark->transform().position();
  ASSERT_NE(mark->transform().child(0), nullptr);
  const float r = mark->transform().child(0)->transform().local_scale().x * 0.5f;  // the ring's own size
  engine::Vec3 a = cam->world_to_screen(centre - engine::Vec3{r, 0, r});
  engine::Vec3 b = cam->world_to_screen(centre + engine::Vec3{r, 0, r});
  const Rgb ring = window_test::rgb_of(scenes::look::kMarkRingColour);
  int changed = 0, bright = 0;
  for (int y = static_cast<int>(std::min(a.y, b.y)); y <= static_cast<int>(std::max(a.y, b.y)); ++y)
    for (int x = static_cast<int>(std::min(a.x, b.x)); x <= static_cast<int>(std::max(a.x, b.x)); ++x) {
      std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      Rgb on{with_mark[i], with_mark[i + 1], with_mark[i + 2]}, off{pixels[i], pixels[i + 1], pixels[i + 2]};
      if (window_test::distance(on, off) < 60) continue;
      ++changed;
      if (window_test::distance(on, ring) < 60) ++bright;
    }
  // A ring 0.09 cells wide all the way round is several hundred pixels at this size.
  EXPECT_GT(changed, 300);
  EXPECT_GT(bright, changed / 2) << "the ring is drawn in its own bright colour";
}

}  // namespace
