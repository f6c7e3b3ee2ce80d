// The settings and statistics panels from the title menu, and the settings from the board's gear:
// each setting changes its saved value and says the new state, the volume reaches the mixer,
// progress is forgotten only at the second tap, the statistics are read from the record, and the
// board takes nothing while the panel is over it.
#include <optional>

#include "BandTestSupport.h"
#include "bands/RubberBand.h"
#include "platform/Audio.h"
#include "platform/InputScript.h"
#include "tutorial/TutorialSaveKeys.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace testing_game {
namespace {

class SettingsPanel : public GameFixture {
 protected:
  std::string caption(const std::string& control) {
    engine::GameObject* o = scene().find(control + "Label", true);
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "";
  }
};

TEST_F(SettingsPanel, EachControlSavesItsValueAndResetWantsASecondTap) {
  const std::string data = fresh_dir("settings-data");
  {
    engine::PreferenceStore prefs(data + "/prefs.txt");
    prefs.set_int(taut::keys::kSceneSaved, 5);
    prefs.set_int(taut::keys::kCoin, 3);
  }
  start(data);
  step(2);
  auto& prefs = eng().prefs();
  EXPECT_FALSE(on("SettingsPanel"));
  tap("SettingsButton");
  ASSERT_TRUE(on("SettingsPanel"));
  EXPECT_EQ(caption("SettingsSound"), "Sound: on");
  EXPECT_EQ(caption("SettingsVibration"), "Vibration: on");
  EXPECT_EQ(caption("SettingsAfterLast"), "After the last level: new boards");
  EXPECT_EQ(caption("SettingsMotion"), "Motion: full");

  struct Toggle {
    const char* control;
    const char* key;
    const char* after;
  };
  const Toggle toggles[] = {
      {"SettingsSound", taut::keys::kSound, "Sound: off"},
      {"SettingsVibration", taut::keys::kVibrate, "Vibration: off"},
      {"SettingsAfterLast", taut::keys::kAfterLastLevel, "After the last level: replay the pack"},
      {"SettingsMotion", taut::keys::kReducedMotion, "Motion: reduced"},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.control);
    tap(t.control);
    EXPECT_EQ(prefs.get_int(t.key, 0), 1);
    EXPECT_EQ(caption(t.control), t.after);
    tap(t.control);
    EXPECT_EQ(prefs.get_int(t.key, 0), 0);
  }

  // Statistics beside it, written when it opens.
  tap("SettingsClose");
  tap("StatisticsButton");
  ASSERT_TRUE(on("StatisticsPanel"));
  engine::GameObject* first = scene().find("StatisticsLine0", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->get_component<engine::Text>()->text, "Levels solved: 4");
  tap("StatisticsClose");
  EXPECT_FALSE(on("StatisticsPanel"));
  tap("SettingsButton");

  // The first tap only asks; closing forgets the question.
  tap("SettingsReset");
  EXPECT_TRUE(on("SettingsResetYes"));
  EXPECT_EQ(prefs.get_int(taut::keys::kSceneSaved), 5);
  tap("SettingsClose");
  EXPECT_FALSE(on("SettingsPanel"));
  tap("SettingsButton");
  EXPECT_FALSE(on("SettingsResetYes"));
  tap("SettingsReset");
  tap("SettingsResetYes");
  step(2);
  EXPECT_FALSE(prefs.has_key(taut::keys::kSceneSaved));
  EXPECT_EQ(prefs.get_int(taut::keys::kCoin, 0), 0);
  auto* sm = scene().find_object_of_type<taut::SceneManagement>();
  ASSERT_TRUE(sm && sm->level);
  EXPECT_EQ(sm->level->name, taut::level_template(1));
}

TEST_F(SettingsPanel, TheVolumeMovesInStepsBetweenSilentAndFullAndReachesTheMixer) {
  const std::string data = fresh_dir("volume-data");
  engine::PreferenceStore(data + "/prefs.txt").set_int(taut::keys::kVolume, 35);  // set by hand, off the steps
  start(data);
  step(2);
  EXPECT_FLOAT_EQ(eng().audio().volume(), 0.35f) << "the saved volume is applied at start";
  tap("SettingsButton");
  auto volume_text = [&] { return scene().find("SettingsVolume", true)->get_component<engine::Text>()->text; };
  EXPECT_EQ(volume_text(), "Volume: 35%");
  struct Step {
    const char* control;
    int percent;
  };
  const Step steps[] = {{"SettingsVolumeDown", 30}, {"SettingsVolumeUp", 40}, {"SettingsVolumeDown", 30},
                        {"SettingsVolumeDown", 20}, {"SettingsVolumeDown", 10}, {"SettingsVolumeDown", 0},
                        {"SettingsVolumeDown", 0}};
  for (const Step& st : steps) {
    tap(st.control);
    EXPECT_EQ(eng().prefs().get_int(taut::keys::kVolume), st.percent) << st.control;
    EXPECT_EQ(volume_text(), "Volume: " + std::to_string(st.percent) + "%");
    EXPECT_FLOAT_EQ(eng().audio().volume(), st.percent / 100.0f);
  }
  // Silent is not off: the sound toggle keeps its own say.
  EXPECT_EQ(caption("SettingsSound"), "Sound: on");
  EXPECT_FALSE(eng().audio().paused());
  for (int i = 0; i < 12; ++i) tap("SettingsVolumeUp");
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kVolume), 100);
  // A value out of range in the file reads as the nearer end.
  engine_.reset();
  engine::PreferenceStore(data + "/prefs.txt").set_int(taut::keys::kVolume, 250);
  start(data);
  step(2);
  EXPECT_FLOAT_EQ(eng().audio().volume(), 1.0f);
}

TEST_F(SettingsPanel, TheGearOpensThemOverTheBoardWhichTakesNothingUntilTheyClose) {
  start("", {}, [](engine::Engine& e) { e.prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1); });
  step(2);
  play();
  ASSERT_TRUE(on("GearButton"));
  drag(0.08f, -0.08f, 1.92f, -1.92f);  // level 1: a 2x2 band on the 3x3 board, no win
  const auto bands = [&] { return scene().find_objects_of_type<taut::RubberBand>().size(); };
  ASSERT_EQ(bands(), 1u);
  tap("GearButton");
  ASSERT_TRUE(on("SettingsPanel"));
  EXPECT_EQ(caption("SettingsSound"), "Sound: on");
  // A cell of the band that lies under the panel's backdrop rather than under one of its controls.
  std::optional<engine::Vec2> in_band;
  // Away from the posts, whose own colliders would take the press.
  const float along[] = {0.35f, 0.5f, 0.65f, 1.35f, 1.5f, 1.65f};
  for (int k = 0; k < 36 && !in_band; ++k) {
    const engine::Vec2 point{along[k % 6], -along[k / 6]};
    const engine::Vec2 at = *engine::resolve_point(eng(), {true, point}, taut::board::kBoardSurface);
    const std::vector<engine::Graphic*> order = engine::ui_draw_order(scene());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      auto* rt = (*it)->game_object().get_component<engine::RectTransform>();
      if (!(*it)->raycast_target || !rt || !rt->contains_screen_point(at)) continue;
      if (!(*it)->game_object().get_component_in_parent<engine::Button>()) in_band = at;
      break;
    }
  }
  ASSERT_TRUE(in_band.has_value()) << "every cell of the band is under a control of the panel";
  auto tap_band = [&] {
    eng().input().queue_press(*in_band);
    eng().input().queue_release(*in_band);
    step(60);
  };

  // Touches and keys on the board under the panel do nothing.
  drag(2.08f, -0.08f, 2.92f, -2.92f);
  step(10);
  EXPECT_EQ(bands(), 1u) << "a band was drawn under the panel";
  tap_band();
  EXPECT_EQ(bands(), 1u) << "the band under the panel was taken off by a tap";
  for (int key : {int(' '), int('Z'), int('H')}) {
    eng().input().queue_key(key);
    step(2);
  }
  EXPECT_EQ(bands(), 1u);
  EXPECT_FALSE(on("HintHand"));
  EXPECT_FALSE(eng().audio().paused()) << "a touch on the board reached a control it was not on";
  // What is changed there holds in play, and closing gives the board back.
  tap("SettingsSound");
  EXPECT_TRUE(eng().audio().paused());
  tap("SettingsClose");
  EXPECT_FALSE(on("SettingsPanel"));
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  tap_band();
  EXPECT_EQ(bands(), 0u) << "a tap on the open board takes the band off";
  drag(2.08f, -0.08f, 2.92f, -2.92f);
  EXPECT_EQ(bands(), 1u);
}

}  // namespace
}  // namespace testing_game
