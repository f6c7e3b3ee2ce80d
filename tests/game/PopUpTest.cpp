// The boss offer's timings: background fade, elements popping in 0.2 s apart, the buttons.
#include "GameFixture.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "presentation/PopUpManager.h"

using namespace testing_game;

namespace {
taut::PopUpManager* popup(engine::Scene& s) { return s.find_object_of_type<taut::PopUpManager>(); }
}  // namespace

TEST_F(GameFixture, OfferPopsItsElementsInTurn) {
  start();
  step(1);
  auto* p = popup(scene());
  ASSERT_EQ(p->UIObjs.size(), 3u);
  p->ShowBossLevelPopup();
  EXPECT_TRUE(p->popUp->active_self());
  // Element k starts at 0.2 + 0.2k: before that it keeps its zero scale.
  auto scale_of = [&](int k) { return p->UIObjs[static_cast<std::size_t>(k)]->transform().local_scale().x; };
  struct Probe {
    double at;
    float min0, max0, min2, max2;
  } probes[] = {
      {0.15, 0, 0, 0, 0},        // nothing popped yet: the elements wait at zero size
      {0.35, 0.5f, 1.21f, 0, 0},  // element 0 growing past 1 towards 1.2
      {0.75, 0.99f, 1.2f, 0.4f, 1.2f},
      {1.15, 0.999f, 1.001f, 0.999f, 1.001f},  // all settled by 1.1 s
  };
  double t0 = eng().time();
  for (auto& pr : probes) {
    seconds(pr.at - (eng().time() - t0));
    EXPECT_GE(scale_of(0), pr.min0) << pr.at;
    EXPECT_LE(scale_of(0), pr.max0) << pr.at;
    if (pr.at > 0.6) {
      EXPECT_GE(scale_of(2), pr.min2) << pr.at;
      EXPECT_LE(scale_of(2), pr.max2) << pr.at;
    }
  }
  // The backdrop settles at its own alpha, short of opaque: the board it interrupts shows through.
  EXPECT_NEAR(p->bg->alpha(), p->bgAlpha, 1e-4);
  EXPECT_GT(p->bgAlpha, 0.5f);
  EXPECT_LT(p->bgAlpha, 0.9f);

  // Decline: everything shrinks away and the pop-up is switched off 0.25 s later; no pulse.
  eng().haptics().clear_record();
  p->NoThanksClicked();
  seconds(0.15);
  EXPECT_TRUE(p->popUp->active_self());
  seconds(0.15);
  EXPECT_FALSE(p->popUp->active_self());
  EXPECT_NEAR(scale_of(0), 0.0f, 1e-4);
  EXPECT_TRUE(eng().haptics().pulses().empty());
}

TEST_F(GameFixture, PlayButtonPulsesAndRaisesItsEvent) {
  start();
  step(1);
  auto* p = popup(scene());
  int raised = 0;
  p->OnPlayButtonClicked.add([&] { ++raised; });
  eng().haptics().clear_record();
  p->PlayButtonClicked();
  EXPECT_EQ(raised, 1);
  ASSERT_EQ(eng().haptics().pulses().size(), 1u);
  EXPECT_EQ(eng().haptics().pulses()[0].kind, engine::HapticKind::Soft);
}

TEST_F(GameFixture, KeyAShowsTheOfferAnyTime) {
  start();
  step(2);
  auto* p = popup(scene());
  EXPECT_FALSE(p->popUp->active_self());
  eng().input().queue_key('A');
  step(1);
  EXPECT_TRUE(p->popUp->active_self());
}

TEST_F(GameFixture, FirstPopUpManagerStaysRegistered) {
  start();
  step(1);
  auto* first = popup(scene());
  EXPECT_EQ(taut::PopUpManager::instance.get(), first);
  auto& second = scene().create_object("Another").add_component<taut::PopUpManager>();
  EXPECT_NE(taut::PopUpManager::instance.get(), &second);
  EXPECT_EQ(taut::PopUpManager::instance.get(), first);
  // After a reload the new scene's first pop-up registers itself.
  eng().load_scene(taut::kGameScene);
  step(1);
  EXPECT_EQ(taut::PopUpManager::instance.get(), popup(scene()));
}
