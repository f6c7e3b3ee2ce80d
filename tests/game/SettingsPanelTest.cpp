// The settings and statistics panels from the title menu: each setting changes its saved value and
// says the new state, progress is forgotten only at the second tap, and the statistics are read
// from the record.
#include "GameFixture.h"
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

}  // namespace
}  // namespace testing_game
