// The first-run walkthrough played through on a bare scene: the play control's highlight, the drag
// hint ended by the first correct match, the closing pop-up, and what stays stored afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "scenes/Walkthrough.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSaveKeys.h"

namespace {

namespace TS = QUENTARO::TUTORIAL_SYSTEM;
// Sixty steps make one second, so step(120) below is two seconds of scene time.
constexpr float kDt = 1.0f / 60;
// The walkthrough's log entries open with this exact text, line break included; entries() finds
// them by it and cuts it off.
const std::string kBanner = "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n";

// One engine with a minimal "Game" scene: a camera, a canvas with a play button, and the
// walkthrough built on them. The engine and its preferences outlive a scene load, which lets a
// test load "Game" again and see what was stored.
struct Bare {
  engine::Engine engine{engine::EngineConfig{}};
  engine::LogCapture log;
  TS::TutorialEventTrigger* first_match = nullptr;
  engine::Button* play = nullptr;
  int play_clicks = 0;

  Bare() {
    engine::LogConfig::set_stderr(false);
    // This runs at each load of "Game" and points play and first_match at the new scene's objects,
    // so a pointer copied before a reload must not be used after it. It captures this, so a Bare
    // has to stay where it was made.
    engine.register_scene("Game", [this](engine::Scene& s) {
      auto& cam = s.create_object("Main Camera");
      cam.tag = engine::kMainCameraTag;
      cam.add_component<engine::Camera>();
      cam.transform().set_position({0, 10, -10});
      auto& world = s.create_object("World");
      auto& canvas = s.create_object("Canvas");
      canvas.add_component<engine::Canvas>();
      canvas.add_component<engine::RectTransform>();
      auto& button = s.create_object("PlayButton", &canvas);
      button.add_component<engine::RectTransform>().set({0.5f, 0.5f}, {0, -400}, {420, 160});
      button.add_component<engine::Image>().raycast_target = true;
      play = &button.add_component<engine::Button>();
      // Nothing starts a game here; the count alone shows that a click arrived.
      play->on_click.add([this] { ++play_clicks; }, "Menu.Play");
      scenes::WalkthroughRefs refs;
      refs.canvas = &canvas;
      refs.menu_play_button = &button;
      refs.world_root = &world;
      refs.drag_from = {-1, 0, 1};
      refs.drag_to = {1, 0, -1};
      first_match = scenes::build_walkthrough(s, refs);
    });
    engine.load_scene("Game");
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
  // False means either that no such object was found or that it, or a parent of it, is switched
  // off.
  bool on(const char* name) {
    engine::GameObject* o = engine.scene()->find(name, true);
    return o && o->active_in_hierarchy();
  }
  // The walkthrough's entries, without the banner line.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    // Other log lines are skipped. One shorter than the banner is no problem: compare takes what
    // there is and finds it unequal.
    for (const std::string& l : log.lines())
      if (l.compare(0, kBanner.size(), kBanner) == 0) out.push_back(l.substr(kBanner.size()));
    return out;
  }
};

// The three stages run in order: the highlight ends with the play click, the drag hint with the
// first match, and the closing word with its button.
TEST(Walkthrough, APlayThroughEndsItForGood) {
  Bare g;
  ASSERT_NE(g.first_match, nullptr);
  g.step(2);
  EXPECT_TRUE(g.on("PlayHighlight"));
  EXPECT_FALSE(g.on("DragHand"));

  // A tap inside the window reaches the play control through the mask.
  engine::Vec2 centre;
  {
    // Opposite corners of the button in world space; their midpoint is where the tap lands.
    auto [lo, hi] = g.play->game_object().get_component<engine::RectTransform>()->world_rect();
    centre = (lo + hi) * 0.5f;
  }
  g.engine.input().queue_press(centre);
  g.engine.input().queue_release(centre);
  g.step(3);
  EXPECT_EQ(g.play_clicks, 1);
  g.step(2);
  EXPECT_FALSE(g.on("PlayHighlight"));
  EXPECT_TRUE(g.on("DragHand"));
  EXPECT_TRUE(g.on("DragHint"));

  g.step(120);
  // There is no board in this scene, so the test reports the first correct match itself.
  g.first_match->CallMyEvent();
  g.step(2);
  EXPECT_FALSE(g.on("DragHand"));
  EXPECT_FALSE(g.on("DragHint"));
  EXPECT_TRUE(g.on("Closing"));
  // Stages count from 0: highlight play, first drag, done. The index is stored as soon as the last
  // stage begins, before its button is pressed.
  EXPECT_EQ(g.engine.prefs().get_int(QUENTARO::TUTORIAL_SYSTEM::SavedStageIndexKey(0)), 2);

  g.step(120);  // the pop-up's delay and entrance
  ASSERT_TRUE(engine::click_button_named(*g.engine.scene(), "ClosingButton"));
  // Completion is stored at the click, not after the pop-up has gone, so leaving during its exit
  // does not bring the walkthrough back.
  EXPECT_EQ(g.engine.prefs().get_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey), 1);
  // The pop-up outlasts this object, so it cannot be a child of it: switching off a parent would
  // hide it at once.
  EXPECT_FALSE(g.on("Walkthrough"));
  ASSERT_TRUE(g.on("Closing"));  // still on its way out
  g.step(120);
  EXPECT_FALSE(g.on("Closing"));  // shrunk away and switched off

  EXPECT_EQ(g.entries(), (std::vector<std::string>{
                             "<color=#00D2FF>Stage: Highlight play started</color>",
                             "<color=#0EFF0B>Stage: Highlight play completed</color>",
                             "<color=#00D2FF>Stage: First drag started</color>",
                             "<color=#0EFF0B>Stage: First drag completed</color>",
                             "<color=#00D2FF>Stage: Done started</color>",
                             "<color=#0EFF0B>Stage: Done completed</color>",
                             "<color=#0EFF0B>Tutorial: First run completed</color>",
                             "<color=#FFFFFF>All tutorials completed!</color>",
                         }));

  // The next run of the scene: the walkthrough is switched off before it shows anything.
  std::size_t seen = g.entries().size();
  // The same engine keeps its preferences, so the new scene finds the completed flag. An unchanged
  // entry count shows that no stage was started again.
  g.engine.load_scene("Game");
  g.step(5);
  EXPECT_FALSE(g.on("Walkthrough"));
  EXPECT_FALSE(g.on("PlayHighlight"));
  EXPECT_EQ(g.entries().size(), seen);
}

// Only the stored stage index carries over, since the reload builds every object anew.
TEST(Walkthrough, AnUnfinishedRunResumesAtTheStageItWasIn) {
  Bare g;
  g.step(2);
  // Clicks the button directly; the way through the mask is covered by the test above.
  g.play->click();
  g.step(2);
  ASSERT_TRUE(g.on("DragHand"));
  g.engine.load_scene("Game");  // the player leaves mid-drag
  g.step(3);
  EXPECT_FALSE(g.on("PlayHighlight"));
  EXPECT_TRUE(g.on("DragHand"));
}

}  // namespace
