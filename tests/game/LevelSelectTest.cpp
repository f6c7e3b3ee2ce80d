// The level select from the title menu: it lists exactly the levels passed, boss levels marked,
// scrolls by drag, wheel and keys without tapping what the finger started on, and a tile plays its
// level again without moving a counter, bettering that level's best time; levels past the pack are
// made again from their number.
#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "platform/Accessibility.h"
#include "presentation/LevelTimer.h"
#include "puzzle/BoardCode.h"
#include "puzzle/Solver.h"
#include "puzzle/tool/Pack.h"
#include "scenes/Look.h"
#include "scenes/LevelSelect.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

class LevelSelectGame : public GameFixture {
 protected:
  // A player with these keys saved, at the title menu.
  void start_with(const std::map<std::string, int>& saved, const std::string& pack = "") {
    const std::string data = fresh_dir("select-data");
    {
      engine::PreferenceStore prefs(data + "/prefs.txt");
      prefs.set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
      for (const auto& [k, v] : saved) prefs.set_int(k, v);
    }
    scenes::Options options;
    if (!pack.empty()) options.asset_dir = pack;
    start(data, options);
    step(2);
  }
  scenes::LevelSelect& select() {
    engine::GameObject* panel = scene().find("LevelsPanel", true);
    EXPECT_NE(panel, nullptr);
    return *panel->get_component<scenes::LevelSelect>();
  }
  std::vector<std::string> tiles_on_screen() {
    std::vector<std::string> names;
    for (const engine::AccessibleControl& c : eng().accessibility().controls())
      if (c.name.rfind("LevelTile", 0) == 0 || c.name.rfind("BossTile", 0) == 0) names.push_back(c.name);
    return names;
  }
  std::string spoken(const std::string& control) {
    for (const engine::AccessibleControl& c : eng().accessibility().controls())
      if (c.name == control) return c.label;
    return "";
  }
  engine::Vec2 centre_of(const std::string& name) {
    engine::GameObject* o = scene().find(name);
    if (!o) return {};
    auto [lo, hi] = o->get_component<engine::RectTransform>()->world_rect();
    return (lo + hi) * 0.5f;
  }
};

TEST_F(LevelSelectGame, ListsExactlyTheLevelsPassedWithTheBossLevelsMarked) {
  // Level 40 is next; two boss levels won; best times on levels 3 and 12 and on boss level 2.
  start_with({{taut::keys::kSceneSaved, 40},
              {taut::keys::kSceneSavedBossLevel, 3},
              {taut::keys::BestTime(false, 3), 7400},
              {taut::keys::BestTime(false, 12), 61000},
              {taut::keys::BestTime(true, 2), 95000}});
  ASSERT_TRUE(on("LevelsButton"));
  EXPECT_FALSE(on("LevelsPanel"));
  tap("LevelsButton");
  ASSERT_TRUE(on("LevelsPanel"));
  EXPECT_FALSE(on("MenuPanel")) << "the select stands in for the menu";
  EXPECT_FALSE(on("LevelsEmpty"));

  std::vector<scenes::LevelEntry> want;
  for (int n = 1; n <= 39; ++n) want.push_back({false, n, n == 3 ? 7400 : n == 12 ? 61000 : 0});
  want.push_back({true, 1, 0});
  want.push_back({true, 2, 95000});
  EXPECT_EQ(select().Entries(), want);

  // The newest level is the chosen one, scrolled into view; the wheel goes up to the first ones.
  EXPECT_EQ(text_of("LevelsChosen"), "Level 39");
  step();
  EXPECT_TRUE(on("LevelTile39"));
  EXPECT_GT(select().Scroll(), 0);
  for (int i = 0; i < 40; ++i) {
    eng().input().queue_wheel(1);
    step();
  }
  EXPECT_EQ(select().Scroll(), 0);
  std::vector<std::string> names = tiles_on_screen();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "LevelTile1");
  EXPECT_EQ(text_of("LevelTile3Label"), "3");
  EXPECT_EQ(text_of("LevelTile3Time"), "0:07");
  EXPECT_EQ(text_of("LevelTile4Time"), "");
  EXPECT_EQ(spoken("LevelTile3"), "Level 3, best 0:07");
  EXPECT_FALSE(on("LevelTile3Crown"));

  // The boss levels come last, in the boss colour with a crown, down the wheel.
  for (int i = 0; i < 40; ++i) {
    eng().input().queue_wheel(-1);
    step();
  }
  EXPECT_FLOAT_EQ(select().Scroll(), select().MaxScroll());
  names = tiles_on_screen();
  EXPECT_EQ(names.back(), "BossTile2");
  EXPECT_TRUE(on("BossTile2Crown"));
  EXPECT_FALSE(on("LevelTile1")) << "a tile scrolled out of view is no object on screen";
  EXPECT_EQ(spoken("BossTile2"), "Boss level 2, best 1:35");
  EXPECT_EQ(scene().find("BossTile2")->get_component<engine::Image>()->color, scenes::look::kBoss);
  EXPECT_EQ(scene().find("LevelTile39")->get_component<engine::Image>()->color, scenes::look::kCardShade);

  // Keys move the choice and keep it in view; the choice names its level and its board code.
  for (int i = 0; i < 6; ++i) {
    eng().input().queue_key(engine::key::Up);
    step();
  }
  EXPECT_EQ(select().Chosen(), 38u - 6 * static_cast<std::size_t>(select().Layout().cols));
  EXPECT_LT(select().Scroll(), select().MaxScroll());
  eng().input().queue_key(engine::key::Left);
  step();
  const std::size_t chosen = select().Chosen();
  const scenes::LevelEntry& entry = select().Entries()[chosen];
  EXPECT_EQ(text_of("LevelsChosen"), "Level " + std::to_string(entry.number));
  const std::string code = text_of("LevelsCode");
  ASSERT_EQ(code.rfind("Board code: ", 0), 0u) << code;
  puzzle::BoardCodeResult board = puzzle::decode_board_code(code.substr(12));
  ASSERT_TRUE(board.ok()) << board.error;
  EXPECT_TRUE(on(scenes::LevelSelect::TileName(entry)));

  // A drag scrolls, and the tile the finger came down on is not played.
  tap("LevelsClose");
  EXPECT_FALSE(on("LevelsPanel"));
  EXPECT_TRUE(on("MenuPanel"));
  tap("LevelsButton");
  step();
  const float before = select().Scroll();
  EXPECT_GT(before, 0) << "opened again on the newest level";
  const engine::Vec2 from = centre_of("LevelTile39");
  eng().input().queue_press(from);
  step();
  for (int i = 1; i <= 10; ++i) {
    eng().input().queue_move({from.x, from.y - 12.0f * i});
    step();
  }
  eng().input().queue_release({from.x, from.y - 120});
  step(3);
  EXPECT_LT(select().Scroll(), before) << "a finger moving down pulls the earlier rows into view";
  EXPECT_TRUE(on("LevelsPanel")) << "no level was played";
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 40);
}

TEST_F(LevelSelectGame, ANewPlayerIsToldThereIsNothingYet) {
  start_with({});
  tap("LevelsButton");
  EXPECT_TRUE(on("LevelsEmpty"));
  EXPECT_TRUE(select().Entries().empty());
  EXPECT_TRUE(tiles_on_screen().empty());
  EXPECT_EQ(text_of("LevelsChosen"), "");
}

TEST_F(LevelSelectGame, ReplayingLevelThreeMovesNoCounterAndCanBetterItsBestTime) {
  // 3x3 levels won by one band over the whole board; level 3's best is slow.
  const std::string pack = make_pack("select-pack", 5, 1);
  start_with({{taut::keys::kSceneSaved, 5}, {taut::keys::BestTime(false, 3), 90000}}, pack);
  tap("LevelsButton");
  step();
  tap("LevelTile3");
  step(2);
  ASSERT_EQ(shown(), taut::level_template(3));
  EXPECT_EQ(text_of("LevelText"), "Level 3");
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing) << "straight into play, as from Next";
  seconds(1);
  drag(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  auto& prefs = eng().prefs();
  EXPECT_EQ(prefs.get_int(taut::keys::kSceneSaved), 5) << "the counter stays";
  const int best = prefs.get_int(taut::keys::BestTime(false, 3));
  EXPECT_LT(best, 90000);
  EXPECT_NEAR(best, scene().find_object_of_type<taut::LevelTimer>()->Elapsed() * 1000, 1);
  EXPECT_FALSE(prefs.has_key(taut::keys::BestTime(false, 5)));
  EXPECT_TRUE(text_of("WinTime").find("New best!") != std::string::npos) << text_of("WinTime");

  // The win card goes back to the select, over the title menu; slower the second time, the best
  // stays. Back to the levels is level 5 again.
  tap("LevelsButton");
  step(2);
  ASSERT_TRUE(on("LevelsPanel"));
  tap("LevelTile3");
  step(2);
  ASSERT_EQ(shown(), taut::level_template(3));
  seconds(3);
  drag(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  EXPECT_EQ(prefs.get_int(taut::keys::BestTime(false, 3)), best);
  EXPECT_EQ(prefs.get_int(taut::keys::kSceneSaved), 5);
  tap("NextButton");
  step(2);
  EXPECT_EQ(shown(), taut::level_template(5));
  EXPECT_EQ(text_of("LevelText"), "Level 5");
}

TEST_F(LevelSelectGame, LevelsPastThePackAreListedAndReplayedFromTheirNumber) {
  // A pack of three: level 4 was made past it (a 9x9 board, fewer bands to draw than a 9x12 one),
  // and the player is on level 5.
  const std::string pack = make_pack("select-past", 3, 1);
  start_with({{taut::keys::kSceneSaved, 5}}, pack);
  tap("LevelsButton");
  step();
  ASSERT_EQ(select().Entries().size(), 4u);
  EXPECT_EQ(select().Entries().back(), (scenes::LevelEntry{false, 4, 0}));
  EXPECT_EQ(select().Chosen(), 3u);
  // Its board code once it is made, the code of the board level 4 is made as.
  const auto made = tool::make(tool::past_pack_recipe(4));
  ASSERT_TRUE(made.has_value());
  const std::string want_code = "Board code: " + puzzle::board_code(made->level);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (text_of("LevelsCode") != want_code && std::chrono::steady_clock::now() < until) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(text_of("LevelsCode"), want_code);

  tap("LevelTile4");
  ASSERT_TRUE(step_until_board());
  EXPECT_EQ(shown(), taut::generated_level_template(4));
  auto* props = scene().find_object_of_type<taut::LevelProperties>();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->level, made->level);
  EXPECT_EQ(text_of("LevelText"), "Level 4");
  // Drawn briskly, each band let go as the last one settles: every settled band has the posts
  // looked over again, and on a board this size that is most of the test's time.
  draw_answer(0.1, 0);
  ASSERT_GT(step_until(240, [&] { return on("WinPanel"); }), 0);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 5);
  EXPECT_GT(eng().prefs().get_int(taut::keys::BestTime(false, 4), 0), 0);
}

// Upright and on its side, on phone screens: every tile in view is a finger wide, the rows fill
// the width, and the tiles stay between the title and the lines under the grid.
struct Screen {
  const char* name;
  engine::Vec2 size;
};
class LevelSelectScreen : public LevelSelectGame, public ::testing::WithParamInterface<Screen> {};

TEST_P(LevelSelectScreen, TilesAreAFingerWideAndKeepToTheirWindow) {
  backend_ = engine::HeadlessBackend(GetParam().size);
  start_with({{taut::keys::kSceneSaved, 40}, {taut::keys::kSceneSavedBossLevel, 3}});
  tap("LevelsButton");
  step(2);
  const std::vector<std::string> names = tiles_on_screen();
  ASSERT_GE(names.size(), 8u);
  EXPECT_GE(select().Layout().cols, 4);
  auto rect_of = [&](const std::string& name) { return scene().find(name)->get_component<engine::RectTransform>()->world_rect(); };
  auto [vlo, vhi] = rect_of("LevelsView");
  for (const std::string& name : names) {
    auto [lo, hi] = rect_of(name);
    EXPECT_GE(hi.x - lo.x, 48) << name;
    EXPECT_GE(hi.y - lo.y, 48) << name;
    EXPECT_GE(lo.x, 0) << name;
    EXPECT_LE(hi.x, GetParam().size.x) << name;
    // A row cut by the window's edge shows only a sliver beyond it, under the title or the lines.
    EXPECT_GT(hi.y, vlo.y) << name;
    EXPECT_LT(lo.y, vhi.y) << name;
  }
  auto [clo, chi] = rect_of("LevelsClose");
  EXPECT_LE(chi.y, vlo.y) << "Close stays below the grid";
  EXPECT_GE(chi.x - clo.x, 48);
}

const Screen kScreens[] = {
    {"upright_540x960", {540, 960}}, {"upright_390x844", {390, 844}}, {"upright_360x640", {360, 640}},
    {"side_960x540", {960, 540}},    {"side_844x390", {844, 390}},    {"side_640x360", {640, 360}},
};
INSTANTIATE_TEST_SUITE_P(Screens, LevelSelectScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testing_game
