// Under an open card, what a finger cannot reach the screen reader does not offer and Enter does
// not press: the card's backdrop takes every touch, and the controls under it come back when it
// closes. On a real Game scene, each card opened as a player opens it.
#include <algorithm>
#include <functional>

#include "BandTestSupport.h"
#include "core/SaveKeys.h"
#include "platform/Accessibility.h"
#include "platform/Prefs.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

using Names = std::vector<std::string>;

class UnderCards : public GameFixture {
 protected:
  // A returning player on a pack of five 3x3 levels with one 9 in the middle.
  void start_menu(int level = 1) {
    scenes::Options o;
    o.asset_dir = make_pack("under-cards", 5, 5);
    start("", o, [level](engine::Engine& e) {
      e.prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
      e.prefs().set_int(taut::keys::kAfterLastLevel, 1);
      e.prefs().set_int(taut::keys::kSceneSaved, level);
    });
    step(2);
  }
  void key(int k) {
    eng().input().queue_key(k);
    step(2);
  }
  void start_play() {
    start_menu();
    key('\r');
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  }
  // One band over the whole board, from the keyboard.
  void win() {
    start_play();
    key(engine::key::Right);  // the cursor shows on the first post
    key(' ');
    for (int i = 0; i < 3; ++i) key(engine::key::Right);
    for (int i = 0; i < 3; ++i) key(engine::key::Down);
    key(' ');
    ASSERT_GT(step_until(180, [&] { return offered() == Names{"BoardCodeButton", "NextButton", "WinDailyButton"}; }), 0)
        << "the win card is up; offered: " << ::testing::PrintToString(offered());
  }
  Names offered() {
    Names names;
    for (const engine::AccessibleControl& c : eng().accessibility().controls()) names.push_back(c.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  bool offers(const std::string& name) {
    const Names all = offered();
    return std::find(all.begin(), all.end(), name) != all.end();
  }
};

const Names kSettings = {"SettingsAfterLast", "SettingsClose",     "SettingsLanguage", "SettingsMotion",
                         "SettingsReset",     "SettingsSound",     "SettingsVibration", "SettingsVolumeDown",
                         "SettingsVolumeUp"};

TEST_F(UnderCards, EachCardOffersOnlyItsOwnControlsAndWhatIsUnderItComesBack) {
  struct Case {
    const char* card;
    std::function<void()> open;
    Names own;
    std::function<void()> close;
    Names back;  // controls under the card, offered again once it is gone
  };
  auto with_reset_asked = kSettings;
  std::replace(with_reset_asked.begin(), with_reset_asked.end(), std::string("SettingsReset"), std::string("SettingsResetYes"));
  std::sort(with_reset_asked.begin(), with_reset_asked.end());
  const Case cases[] = {
      {"settings over the menu", [&] { start_menu(); tap("SettingsButton"); }, kSettings, [&] { tap("SettingsClose"); },
       {"PlayButton", "SettingsButton", "StatisticsButton"}},
      {"reset's second tap", [&] { start_menu(); tap("SettingsButton"); tap("SettingsReset"); }, with_reset_asked,
       [&] { tap("SettingsClose"); }, {"PlayButton", "StatisticsButton"}},
      {"statistics over the menu", [&] { start_menu(); tap("StatisticsButton"); }, {"StatisticsClose"},
       [&] { tap("StatisticsClose"); }, {"PlayButton", "SettingsButton"}},
      {"settings over the board", [&] { start_play(); tap("GearButton"); }, kSettings, [&] { tap("SettingsClose"); },
       {"GearButton", "HintButton", "RestartButton", "SoundButton", "UndoButton"}},
      {"the win card over the board", [&] { win(); }, {"BoardCodeButton", "NextButton", "WinDailyButton"},
       [&] { tap("NextButton"); step(2); }, {"HintButton", "RestartButton", "UndoButton"}},
      {"the board code over the win card", [&] { win(); tap("BoardCodeButton"); }, {"CodeCloseButton"},
       [&] { tap("CodeCloseButton"); }, {"BoardCodeButton", "NextButton"}},
      {"the boss offer over the board",
       [&] {
         start_menu(10);
         key('\r');
         step_until(120, [&] { return offers("NoThanksButton"); });
       },
       {"BossPlayButton", "NoThanksButton"},
       [&] {
         tap("NoThanksButton");
         step(60);
       },
       {"HintButton", "RestartButton", "UndoButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    c.open();
    EXPECT_EQ(offered(), c.own);
    c.close();
    for (const std::string& name : c.back) EXPECT_TRUE(offers(name)) << name << " is not offered again";
  }
}

// Enter presses the front card's button, never one under a card; closed, the card leaves the way
// open again.
TEST_F(UnderCards, EnterPressesNothingUnderACard) {
  for (const char* opener : {"SettingsButton", "StatisticsButton"}) {
    SCOPED_TRACE(opener);
    start_menu();
    tap(opener);
    key('\r');
    EXPECT_NE(gm().GameStatus, taut::GameStatus::Playing) << "Play was pressed under the card";
    EXPECT_TRUE(on("PlayButton"));
    tap(opener == std::string("SettingsButton") ? "SettingsClose" : "StatisticsClose");
    key('\r');
    EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  }
}

}  // namespace
}  // namespace testing_game
