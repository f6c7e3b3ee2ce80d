// Every control of the Game scene is big enough for a finger at the default window size: at least
// 48 by 48 pixels, in every screen, pop-up and walkthrough step.
#include "BandTestSupport.h"

namespace testing_game {
namespace {

TEST_F(GameFixture, EveryControlIsAtLeastFortyEightPixelsSquare) {
  start();
  step(2);
  ASSERT_EQ(eng().screen_size(), (engine::Vec2{540, 960})) << "the default window size";
  engine::GameObject* canvas = scene().find("Canvas");
  ASSERT_NE(canvas, nullptr);
  auto [clo, chi] = canvas->get_component<engine::RectTransform>()->world_rect();
  // Pixels per reference unit of the fitted canvas; pop-up parts wait at zero scale, so sizes are
  // read from their rectangles rather than from where they are drawn now.
  const float scale = (chi.x - clo.x) / canvas->get_component<engine::RectTransform>()->size().x;
  ASSERT_GT(scale, 0.1f);
  int seen = 0;
  for (engine::Button* b : canvas->get_components_in_children<engine::Button>(/*include_inactive=*/true)) {
    auto* rt = b->game_object().get_component<engine::RectTransform>();
    ASSERT_NE(rt, nullptr) << b->game_object().name;
    engine::Vec2 px = rt->size() * scale;
    EXPECT_GE(px.x, 48) << b->game_object().name;
    EXPECT_GE(px.y, 48) << b->game_object().name;
    ++seen;
  }
  EXPECT_GE(seen, 12) << "menu, game screen, win, lose, boss and walkthrough controls";
}

}  // namespace
}  // namespace testing_game
