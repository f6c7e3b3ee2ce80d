// The pop-up: how long each animation takes at 60 frames per second, what the close does at any
// moment, the fade's fixed set of graphics and the edit step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TutorialTestSupport.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule_PopUp.h"

namespace {

using namespace tutorial_test;
using TS::PopUpType;

// A switched-off pop-up module with its panel (an image) and a label inside the panel.
struct PopUpRig {
  World w;
  TS::TutorialModule_PopUp* popup = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Image* image = nullptr;
  engine::Text* label = nullptr;
  int closed = 0;

  PopUpRig(PopUpType type, float speed = 1, float delay = 0) {
    w.load([&](engine::Scene& s) {
      auto& obj = s.create_object("PopUp");
      panel = &s.create_object("Panel", &obj);
      image = &panel->add_component<engine::Image>();
      label = &s.create_object("Label", panel).add_component<engine::Text>();
      popup = &obj.add_component<TS::TutorialModule_PopUp>();
      popup->PopUpType = type;
      popup->speed = speed;
      popup->startDelay = delay;
      popup->OnNextButtonClicked.add([this] { ++closed; });
      obj.set_active(false);
    });
    w.step();
  }
  bool module_on() const { return popup->game_object().active_self(); }
  // Frames stepped until the module's routines are all over.
  int frames_until_idle(int limit = 400) {
    return w.step_until(limit, [&] { return w.engine.routine_count() == 0; });
  }
};

struct TimingCase {
  PopUpType type;
  int frames;  // what a designer sees at speed 1
};

TEST(TutorialPopUp, AnimationsTakeTheirUsualNumberOfFrames) {
  for (TimingCase c : {TimingCase{PopUpType::Scale, 64}, TimingCase{PopUpType::SlideToBottom, 109},
                       TimingCase{PopUpType::SlideToTop, 109}, TimingCase{PopUpType::Fade, 60}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    PopUpRig rig(c.type);
    rig.popup->game_object().set_active(true);
    EXPECT_FALSE(rig.panel->active_self());  // hidden until the delay (here none) is over
    int in = rig.frames_until_idle();
    EXPECT_LE(std::abs(in - c.frames), 2) << in;
    // The entrance stops once it is within a twentieth of its goal.
    EXPECT_TRUE(rig.panel->active_self());
    EXPECT_LT(engine::distance(rig.panel->transform().local_scale(), engine::Vec3::one()), 0.05f);
    EXPECT_LT(rig.panel->transform().local_position().length(), 0.05f);
    EXPECT_GE(rig.image->alpha(), 1.0f);

    rig.popup->CloseMe();
    EXPECT_EQ(rig.closed, 1);  // raised at once, not at the end of the exit
    int out = rig.w.step_until(400, [&] { return !rig.module_on(); });
    EXPECT_LE(std::abs(out - c.frames), 1) << out;
  }
}

TEST(TutorialPopUp, ExitsLeaveTheWayTheTypeSays) {
  struct Case {
    PopUpType type;
    float end_y;
    float end_alpha_at_most;
  };
  for (Case c : {Case{PopUpType::SlideToBottom, 1920, 1}, Case{PopUpType::SlideToTop, -1920, 1},
                 Case{PopUpType::Fade, 0, 0.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    PopUpRig rig(c.type);
    rig.popup->game_object().set_active(true);
    rig.frames_until_idle();
    rig.panel->transform().set_local_position({40, 0, 7});  // an exit puts x and z back to 0
    rig.popup->CloseMe();
    ASSERT_GT(rig.w.step_until(400, [&] { return !rig.module_on(); }), 0);
    engine::Vec3 p = rig.panel->transform().local_position();
    if (c.type != PopUpType::Fade) {
      EXPECT_NEAR(p.y, c.end_y, 0.05f);
      EXPECT_EQ(p.x, 0);
      EXPECT_EQ(p.z, 0);
    }
    EXPECT_LE(rig.image->alpha(), c.end_alpha_at_most);
    EXPECT_LE(rig.label->alpha(), c.end_alpha_at_most);
  }
}

TEST(TutorialPopUp, WithoutAnimationThePanelJustAppearsAndTheCloseIsImmediate) {
  PopUpRig rig(PopUpType::None, 1, 0.5f);
  rig.popup->game_object().set_active(true);
  int shown = rig.w.step_until(100, [&] { return rig.panel->active_self(); });
  EXPECT_EQ(shown, 30);
  rig.popup->CloseMe();
  EXPECT_FALSE(rig.module_on());
  EXPECT_EQ(rig.closed, 1);
}

TEST(TutorialPopUp, ClosingDuringTheDelayNeverShowsThePanel) {
  PopUpRig rig(PopUpType::Scale, 1, 1.0f);
  rig.popup->game_object().set_active(true);
  rig.w.step(20);
  rig.popup->CloseMe();
  EXPECT_EQ(rig.closed, 1);
  bool ever_shown = false;
  int frames = rig.w.step_until(400, [&] {
    ever_shown = ever_shown || rig.panel->active_in_hierarchy();
    return !rig.module_on();
  });
  EXPECT_GT(frames, 0);  // the exit still runs, on the hidden panel
  EXPECT_FALSE(ever_shown);
}

TEST(TutorialPopUp, ClosingMidGrowthShrinksFromFullSize) {
  PopUpRig rig(PopUpType::Scale);
  rig.popup->game_object().set_active(true);
  rig.w.step(20);
  ASSERT_LT(rig.panel->transform().local_scale().x, 0.6f);
  rig.popup->CloseMe();
  // The exit's first pass has run: one small step down from 1.
  EXPECT_GT(rig.panel->transform().local_scale().x, 0.99f);
  EXPECT_LT(rig.panel->transform().local_scale().x, 1.0f);
}

TEST(TutorialPopUp, DoubleSpeedHalvesTheFadeButNotTheGrowOrTheSlide) {
  auto exit_frames = [](PopUpType type, float speed) {
    PopUpRig rig(type, speed);
    rig.popup->game_object().set_active(true);
    rig.frames_until_idle();
    rig.popup->CloseMe();
    return rig.w.step_until(400, [&] { return !rig.module_on(); });
  };
  EXPECT_LE(std::abs(2 * exit_frames(PopUpType::Fade, 2) - exit_frames(PopUpType::Fade, 1)), 2);
  for (PopUpType t : {PopUpType::Scale, PopUpType::SlideToTop}) {
    int one = exit_frames(t, 1), two = exit_frames(t, 2);
    EXPECT_LT(two, one);
    EXPECT_GT(two, one / 2 + 5);
  }
}

TEST(TutorialPopUp, TheFadeWorksOnWhatWasOnWhenItBeganAndStartsAfreshEachTime) {
  PopUpRig rig(PopUpType::Fade);
  engine::GameObject* extra = &rig.w.engine.scene()->create_object("Extra", rig.panel);
  auto& late = extra->add_component<engine::Image>();
  late.set_alpha(0.3f);
  extra->set_active(false);

  rig.popup->game_object().set_active(true);
  rig.w.step(10);
  extra->set_active(true);
  rig.frames_until_idle();
  EXPECT_FLOAT_EQ(late.alpha(), 0.3f);
  rig.popup->CloseMe();
  ASSERT_GT(rig.w.step_until(400, [&] { return !rig.module_on(); }), 0);

  // Switched on again: every gathered graphic starts from alpha 0 once more.
  rig.popup->game_object().set_active(true);
  rig.w.step(2);
  EXPECT_LT(rig.image->alpha(), 0.05f);
  EXPECT_LT(rig.label->alpha(), 0.05f);
  EXPECT_LT(late.alpha(), 0.05f);  // on this time, so faded with the rest
}

TEST(TutorialPopUp, EditingCopiesBothTexts) {
  PopUpRig rig(PopUpType::None);
  auto& caption = rig.w.engine.scene()->create_object("Caption", rig.panel).add_component<engine::Text>();
  rig.popup->content = "Drag a band";
  rig.popup->button = "OK";
  rig.popup->contentText = rig.label;
  rig.popup->buttonText = &caption;
  rig.popup->on_edit();
  EXPECT_EQ(rig.label->text, "Drag a band");
  EXPECT_EQ(caption.text, "OK");
}

}  // namespace
