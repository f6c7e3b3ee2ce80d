// Every control of the Game scene is big enough for a finger on phone-sized screens: at least 48
// by 48 pixels, in every screen, pop-up and walkthrough step, and the in-game controls keep 8
// pixels between neighbours, clear of the save warning.
#include "BandTestSupport.h"

namespace testing_game {
namespace {

struct Screen {
  const char* name;
  engine::Vec2 size;
};
const Screen kScreens[] = {
    {"window 540x960", {540, 960}},
    {"phone 390x844", {390, 844}},
    {"small phone 360x640", {360, 640}},
};

class ControlSize : public GameFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(ControlSize, EveryControlIsAFingerWideAndApartFromItsNeighbours) {
  const Screen& s = GetParam();
  backend_ = engine::HeadlessBackend(s.size);
  start();
  step(2);
  ASSERT_EQ(eng().screen_size(), s.size);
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

  // In play, where the in-game controls stand on screen: no two closer than 8 pixels.
  play();
  engine::GameObject* panel = scene().find("GamePanel");
  ASSERT_NE(panel, nullptr);
  std::vector<engine::Button*> row = panel->get_components_in_children<engine::Button>(false);
  ASSERT_GE(row.size(), 7u) << "undo, hint, redo, the two toggles, restart and the settings";
  for (std::size_t i = 0; i < row.size(); ++i)
    for (std::size_t j = i + 1; j < row.size(); ++j) {
      auto [alo, ahi] = row[i]->game_object().get_component<engine::RectTransform>()->world_rect();
      auto [blo, bhi] = row[j]->game_object().get_component<engine::RectTransform>()->world_rect();
      const float gap = std::max(std::max(blo.x - ahi.x, alo.x - bhi.x), std::max(blo.y - ahi.y, alo.y - bhi.y));
      EXPECT_GE(gap, 8) << row[i]->game_object().name << " and " << row[j]->game_object().name;
    }
  // The line that says progress cannot be saved covers none of them.
  engine::GameObject* warning = scene().find("UnsavedText", true);
  ASSERT_NE(warning, nullptr);
  warning->set_active(true);
  step(1);
  auto [wlo, whi] = warning->get_component<engine::RectTransform>()->world_rect();
  for (engine::Button* b : row) {
    auto [blo, bhi] = b->game_object().get_component<engine::RectTransform>()->world_rect();
    const bool apart = whi.x <= blo.x || bhi.x <= wlo.x || whi.y <= blo.y || bhi.y <= wlo.y;
    EXPECT_TRUE(apart) << "the save warning covers " << b->game_object().name;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlSize, ::testing::ValuesIn(kScreens), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
}  // namespace testing_game
