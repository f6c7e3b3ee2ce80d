// The first-run walkthrough: highlight the play control, show the first drag, then a closing word.
// The Game scene builder calls build_walkthrough and ties the first numbered cell's correct match
// to the trigger it returns.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "tutorial/TutorialEventTrigger.h"

namespace scenes {

// The index of the closing stage in the walkthrough's one tutorial.
constexpr int kWalkthroughClosingStage = 2;

struct WalkthroughRefs {
  engine::GameObject* canvas = nullptr;            // screen-space canvas, reference 1080x1920
  engine::GameObject* menu_play_button = nullptr;  // the menu's play control (has engine::Button and RectTransform)
  engine::GameObject* menu_play_glow = nullptr;    // a soft halo drawn behind it, off until the walkthrough shows it
  engine::GameObject* world_root = nullptr;
  engine::Vec3 drag_from{}, drag_to{};  // world positions of the two posts of the first number's solution
};

// Builds the TutorialManager with its tutorials, stages and modules under a new root object
// "Walkthrough" and returns the event trigger the first numbered cell's OnCorrectMatch must call
// (CallMyEvent).
QUENTARO::TUTORIAL_SYSTEM::TutorialEventTrigger* build_walkthrough(engine::Scene&, const WalkthroughRefs&);

}  // namespace scenes
