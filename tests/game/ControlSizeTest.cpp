// Every control of the Game scene is big enough for a finger on phone-sized screens, held either
// way up: at least 48 by 48 pixels, in every screen, pop-up and walkthrough step, 8 pixels from
// the controls shown beside it, clear of a notch and a home bar, and upright of the save warning. On its side the board takes
// the screen's height.
#include <chrono>
#include <thread>

#include "BandTestSupport.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "platform/Share.h"
#include "presentation/SaveWarning.h"
#include "puzzle/BoardCode.h"
#include "puzzle/LevelFile.h"

namespace testing_game {
namespace {

using Rect = std::pair<engine::Vec2, engine::Vec2>;

struct Screen {
  const char* name;
  engine::Vec2 size;
  engine::ScreenInsets insets{};
};
const Screen kScreens[] = {
    {"window 540x960", {540, 960}},
    {"window on its side 1000x560", {1000, 560}},
    {"phone 390x844", {390, 844}},
    {"phone on its side 844x390", {844, 390}},
    {"small phone 360x640", {360, 640}},
    {"small phone on its side 640x360", {640, 360}},
    // A status bar over a notch and a home bar; on its side the notch is at one end.
    {"notched phone 390x844", {390, 844}, {59, 0, 34, 0}},
    {"notched phone on its side 844x390", {844, 390}, {0, 59, 21, 59}},
};

class ControlSizeBase : public GameFixture {
 protected:
  engine::Canvas& canvas() { return *scene().find("Canvas")->get_component<engine::Canvas>(); }
  // Where a part stands when everything over it is at rest (pop-up parts wait at zero scale, and
  // panels may be off): its rectangle on screen at its own size.
  Rect rest_rect(engine::GameObject& o) {
    engine::Vec3 sum{};
    engine::GameObject* p = &o;
    for (; p && !p->get_component<engine::Canvas>(); p = p->transform().parent()) sum = sum + p->transform().local_position();
    const float s = canvas().scale_factor();
    const engine::Vec3 origin = p ? p->transform().position() : engine::Vec3{};
    auto* rt = o.get_component<engine::RectTransform>();
    const engine::Vec2 m = rt->rect_min(), lo{origin.x + (sum.x + m.x) * s, origin.y + (sum.y + m.y) * s};
    return {lo, lo + rt->size() * s};
  }
  Rect safe_area(const Screen& s) {
    return {{s.insets.left, s.insets.bottom}, {s.size.x - s.insets.right, s.size.y - s.insets.top}};
  }
  static bool inside(const Rect& r, const Rect& area) {
    const float slack = 0.5f;
    return r.first.x >= area.first.x - slack && r.first.y >= area.first.y - slack && r.second.x <= area.second.x + slack &&
           r.second.y <= area.second.y + slack;
  }
  // The board's outer posts on screen.
  Rect board_rect() {
    auto* level = scene().find_object_of_type<taut::LevelProperties>();
    engine::Camera* cam = eng().main_camera();
    EXPECT_TRUE(level && cam);
    if (!level || !cam) return {};
    const int w = puzzle::grid_width(level->GridSize), h = puzzle::grid_height(level->GridSize);
    Rect board{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int i : {0, w})
      for (int j : {0, h}) {
        engine::Vec3 p = cam->world_to_screen(taut::board::post_position(i, j));
        board = {{std::min(board.first.x, p.x), std::min(board.first.y, p.y)}, {std::max(board.second.x, p.x), std::max(board.second.y, p.y)}};
      }
    return board;
  }
  static bool apart(const Rect& a, const Rect& b) {
    return a.second.x <= b.first.x || b.second.x <= a.first.x || a.second.y <= b.first.y || b.second.y <= a.first.y;
  }
  // The controls of one screen, shown together, keep 8 pixels between neighbours.
  void expect_apart(const std::vector<engine::GameObject*>& shown, const std::string& where) {
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        auto [alo, ahi] = rest_rect(*shown[i]);
        auto [blo, bhi] = rest_rect(*shown[j]);
        const float gap = std::max(std::max(blo.x - ahi.x, alo.x - bhi.x), std::max(blo.y - ahi.y, alo.y - bhi.y));
        EXPECT_GE(gap, 7.99f) << where << ": " << shown[i]->name << " and " << shown[j]->name;
      }
  }
  std::vector<engine::GameObject*> buttons_under(const char* root, const std::vector<std::string>& except = {}) {
    std::vector<engine::GameObject*> out;
    engine::GameObject* r = scene().find(root, true);
    EXPECT_NE(r, nullptr) << root;
    if (!r) return out;
    for (engine::Button* b : r->get_components_in_children<engine::Button>(true))
      if (std::find(except.begin(), except.end(), b->game_object().name) == except.end()) out.push_back(&b->game_object());
    return out;
  }
};
class ControlSize : public ControlSizeBase, public ::testing::WithParamInterface<Screen> {};
using ControlSizeTurned = ControlSizeBase;

TEST_P(ControlSize, EveryControlIsAFingerWideApartFromItsNeighboursAndInTheSafeArea) {
  const Screen& s = GetParam();
  backend_ = engine::HeadlessBackend(s.size, s.insets);
  start();
  step(2);
  ASSERT_EQ(eng().screen_size(), s.size);
  ASSERT_EQ(canvas().landscape(), s.size.x > s.size.y);
  const Rect safe = safe_area(s);
  engine::GameObject* root = scene().find("Canvas");
  int seen = 0;
  for (engine::Button* b : root->get_components_in_children<engine::Button>(/*include_inactive=*/true)) {
    auto [lo, hi] = rest_rect(b->game_object());
    EXPECT_GE(hi.x - lo.x, 48) << b->game_object().name;
    EXPECT_GE(hi.y - lo.y, 48) << b->game_object().name;
    EXPECT_TRUE(inside({lo, hi}, safe)) << b->game_object().name << " at " << lo.x << "," << lo.y << " to " << hi.x << ","
                                        << hi.y;
    // A control on a card or a banner stays on it.
    engine::GameObject* holder = b->game_object().transform().parent();
    auto* held_by = holder ? holder->get_component<engine::RectTransform>() : nullptr;
    if (held_by && holder->get_component<engine::Image>() && !(held_by->anchor_max == engine::Vec2{1, 1})) {
      EXPECT_TRUE(inside({lo, hi}, rest_rect(*holder))) << b->game_object().name << " is off " << holder->name;
    }
    ++seen;
  }
  EXPECT_GE(seen, 12) << "menu, game screen, win, lose, boss and walkthrough controls";
  for (const char* card : {"WinCard", "CodeCard", "LoseCard", "OfferCard", "SettingsCard", "StatisticsCard", "MakingBoard",
                           "DragHint", "Closing", "BossPanel", "HintPanel", "LevelText", "CoinChip", "GemChip"}) {
    engine::GameObject* o = scene().find(card, true);
    ASSERT_NE(o, nullptr) << card;
    EXPECT_TRUE(inside(rest_rect(*o), safe)) << card;
  }
  // Reset's second tap takes the place of the first; the menu's Daily and the win card's are on
  // different screens.
  expect_apart(buttons_under("MenuPanel"), "menu");
  expect_apart(buttons_under("SettingsCard", {"SettingsResetYes"}), "settings");
  expect_apart(buttons_under("WinCard"), "win card");
  expect_apart(buttons_under("CodeCard"), "board code card");
  expect_apart(buttons_under("OfferCard"), "boss offer");
  std::vector<engine::GameObject*> in_game = buttons_under("GamePanel");
  ASSERT_GE(in_game.size(), 6u) << "undo, hint, redo, the two toggles and restart";
  for (engine::GameObject* b : buttons_under("BossPanel")) in_game.push_back(b);
  expect_apart(in_game, "in play");

  // In play the whole board is in the safe area, clear of every control; on its side it takes
  // most of the height.
  play();
  step(2);
  ASSERT_TRUE(scene().find_object_of_type<taut::LevelProperties>() && eng().main_camera());
  const Rect board = board_rect();
  EXPECT_TRUE(inside(board, safe)) << "board " << board.first.x << "," << board.first.y << " to " << board.second.x << ","
                                   << board.second.y;
  for (engine::GameObject* b : in_game) {
    if (!b->active_in_hierarchy()) continue;
    auto [lo, hi] = rest_rect(*b);
    const bool apart = lo.x >= board.second.x || hi.x <= board.first.x || lo.y >= board.second.y || hi.y <= board.first.y;
    EXPECT_TRUE(apart) << b->name << " is over the board";
  }
  if (canvas().landscape()) {
    EXPECT_GE(board.second.y - board.first.y, 0.65f * (safe.second.y - safe.first.y)) << "the board keeps the height";
  }
  // The hint's reason, which stays up while the player goes on, covers none of the controls in play.
  engine::GameObject* reason_panel = scene().find("HintPanel", true);
  ASSERT_NE(reason_panel, nullptr);
  const Rect reason = rest_rect(*reason_panel);
  for (engine::GameObject* b : in_game) {
    if (!b->active_in_hierarchy()) continue;
    EXPECT_TRUE(apart(reason, rest_rect(*b))) << "the hint's reason covers " << b->name;
  }
  // Upright, the line that says progress cannot be saved covers none of the controls in play.
  if (!canvas().landscape()) {
    engine::GameObject* warning = scene().find("UnsavedText", true);
    ASSERT_NE(warning, nullptr);
    warning->set_active(true);
    step(1);
    const Rect said = warning->get_component<engine::RectTransform>()->world_rect();
    for (engine::GameObject* b : in_game) {
      if (!b->active_in_hierarchy()) continue;
      EXPECT_TRUE(apart(said, rest_rect(*b))) << "the save warning covers " << b->name;
    }
  }
}

// Saving fails in a boss level: the line that says so meets neither the boss banner, nor the
// caption and the balances, nor a control in play, and the board makes room for it.
TEST_P(ControlSize, WhileSavingFailsInABossLevelTheWarningMeetsNothing) {
  const Screen& s = GetParam();
  backend_ = engine::HeadlessBackend(s.size, s.insets);
  start("", {}, [](engine::Engine& e) {
    e.prefs().set_int(taut::keys::kSceneSaved, 11);
    e.prefs().set_int(taut::keys::kIsBossLevel, 1);
  });
  step(2);
  play();
  step(2);
  ASSERT_TRUE(on("BossPanel"));
  engine::GameObject* warning = scene().find("UnsavedText", true);
  ASSERT_NE(warning, nullptr);
  // Shown as a failed save shows it, and kept up though saving works here.
  scene().find_object_of_type<taut::SaveWarning>()->set_enabled(false);
  warning->set_active(true);
  step(1);
  const Rect said = warning->get_component<engine::RectTransform>()->world_rect();
  EXPECT_TRUE(inside(said, safe_area(s))) << "the save warning";
  std::vector<engine::GameObject*> beside;
  for (const char* root : {"GamePanel", "BossPanel"})
    for (engine::GameObject* b : buttons_under(root))
      if (b->active_in_hierarchy()) beside.push_back(b);
  for (const char* part : {"BossPanel", "BossDecor", "LevelText", "CoinChip", "GemChip"}) {
    engine::GameObject* o = scene().find(part, true);
    ASSERT_NE(o, nullptr) << part;
    beside.push_back(o);
  }
  for (engine::GameObject* b : beside) EXPECT_TRUE(apart(said, rest_rect(*b))) << "the save warning covers " << b->name;
  EXPECT_TRUE(apart(said, board_rect())) << "the save warning lies over the board";
}

// A card opened over the title menu leaves each part of the menu whole behind the dimmer, wholly
// under the card or wholly beside it: a control cut by the card's edge reads as a fault.
TEST_P(ControlSize, ACardOverTheMenuCutsNoneOfItsParts) {
  const Screen& s = GetParam();
  backend_ = engine::HeadlessBackend(s.size, s.insets);
  start();
  step(2);
  engine::GameObject* menu = scene().find("MenuPanel", true);
  ASSERT_NE(menu, nullptr);
  std::vector<engine::GameObject*> parts;
  for (engine::Button* b : menu->get_components_in_children<engine::Button>(true)) parts.push_back(&b->game_object());
  for (engine::Text* t : menu->get_components_in_children<engine::Text>(true))
    if (!t->text.empty() && !t->game_object().transform().parent()->get_component<engine::Button>())
      parts.push_back(&t->game_object());
  ASSERT_GE(parts.size(), 8u) << "play, daily, levels, settings, statistics, the title, tagline and level";
  for (const char* card : {"SettingsCard", "StatisticsCard"}) {
    engine::GameObject* c = scene().find(card, true);
    ASSERT_NE(c, nullptr) << card;
    const Rect r = rest_rect(*c);
    for (engine::GameObject* p : parts) {
      const Rect q = rest_rect(*p);
      EXPECT_TRUE(inside(q, r) || apart(q, r)) << card << " cuts " << p->name << " (" << q.first.x << "," << q.first.y
                                               << " to " << q.second.x << "," << q.second.y << ")";
    }
  }
}

// A front end with a clipboard, as the page is: the code's card offers Copy there.
struct ClipboardScreen : engine::HeadlessBackend {
  using engine::HeadlessBackend::HeadlessBackend;
  struct Device : engine::ShareDevice {
    void share_text(const std::string&, std::function<void(engine::ShareOutcome)> done) override {
      done(engine::ShareOutcome::Shared);
    }
  } device;
  engine::ShareDevice* share_device() override { return &device; }
};

// The win cards a new player's first level does not show: the daily's, with Share beside the board
// code, and a board from a code's, with the board code alone in Share's place; and the code's card
// with its Copy control.
TEST_P(ControlSize, TheDailysAndABoardFromACodesWinCardsKeepTheirControlsAFingerWideAndApart) {
  const Screen& s = GetParam();
  ClipboardScreen front(s.size, s.insets);
  const Rect safe = safe_area(s);
  const std::string code = puzzle::board_code(*puzzle::parse_level("size x3_3\ngrid\n. . .\n. 9 .\n. . .\n", "board").level);
  for (const bool daily : {true, false}) {
    SCOPED_TRACE(daily ? "the daily" : "a board from a code");
    scenes::Options options;
    options.today = puzzle::parse_date("2027-01-04");
    if (!daily) {
      options.board_code = code;
      options.board = *puzzle::decode_board_code(code).value;
    }
    // A player past the walkthrough, at the title menu, on the front end with a clipboard.
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{"", 7});
    engine_->set_backend(&front);
    reg_ = scenes::register_all(*engine_, options);
    engine_->prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    engine_->prefs().set_int(taut::keys::kSceneSaved, 3);
    engine_->load_scene(taut::kGameScene);
    step(2);
    if (daily) {
      engine_->input().queue_click("DailyButton");
      // The day's board is made on a worker, in the machine's time.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (shown() != taut::daily_template("2027-01-04") && std::chrono::steady_clock::now() < until) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ASSERT_NE(scene().find("ShareButton", true), nullptr);
    } else {
      EXPECT_EQ(scene().find("WinDailyButton", true), nullptr);
      EXPECT_EQ(scene().find("ShareButton", true), nullptr);
    }
    step(2);
    std::vector<engine::GameObject*> shown = buttons_under("WinPanel");
    ASSERT_GE(shown.size(), 4u) << "the answers, the board code, Copy and Close";
    for (engine::GameObject* b : shown) {
      auto [lo, hi] = rest_rect(*b);
      EXPECT_GE(hi.x - lo.x, 48) << b->name;
      EXPECT_GE(hi.y - lo.y, 48) << b->name;
      EXPECT_TRUE(inside({lo, hi}, safe)) << b->name;
      EXPECT_TRUE(inside({lo, hi}, rest_rect(*b->transform().parent()))) << b->name << " is off its card";
    }
    EXPECT_TRUE(scene().find("CopyCodeButton", true)->active_self()) << "offered where there is a clipboard";
    expect_apart(buttons_under("WinCard"), "win card");
    expect_apart(buttons_under("CodeCard"), "board code card");
    if (!daily && !canvas().landscape()) {
      auto [lo, hi] = rest_rect(*scene().find("BoardCodeButton", true));
      auto [clo, chi] = rest_rect(*scene().find("WinCard", true));
      EXPECT_NEAR(lo.x + hi.x, clo.x + chi.x, 1) << "alone in its row, the board code stands in the middle";
    }
    engine_.reset();
  }
}

// A phone turned in play: the same scene lays itself out again for the new way up, and back.
TEST_F(ControlSizeTurned, TurningThePhoneInPlayLaysTheScreenOutAgain) {
  backend_ = engine::HeadlessBackend({390, 844});
  start();
  step(2);
  play();
  auto hint_centre = [&] {
    auto [lo, hi] = scene().find("HintButton")->get_component<engine::RectTransform>()->world_rect();
    return (lo + hi) * 0.5f;
  };
  EXPECT_NEAR(hint_centre().x, 195, 1) << "upright, the hint is in the middle of the row";
  backend_ = engine::HeadlessBackend({844, 390});
  step(2);
  EXPECT_TRUE(canvas().landscape());
  EXPECT_GT(hint_centre().x, 844 - 120) << "on its side, the hint is in the right-hand column";
  EXPECT_LT(hint_centre().y, 120) << "at the bottom, under the thumb";
  backend_ = engine::HeadlessBackend({390, 844}, {59, 0, 34, 0});
  step(2);
  EXPECT_FALSE(canvas().landscape());
  EXPECT_NEAR(hint_centre().x, 195, 1);
  auto [lo, hi] = scene().find("CoinChip")->get_component<engine::RectTransform>()->world_rect();
  EXPECT_LE(hi.y, 844 - 59) << "the balances come down out of the status bar";
  EXPECT_GE(scene().find("SoundButton")->get_component<engine::RectTransform>()->world_rect().first.y, 34)
      << "the toggles come up out of the home bar";
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlSize, ::testing::ValuesIn(kScreens), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
}  // namespace testing_game
