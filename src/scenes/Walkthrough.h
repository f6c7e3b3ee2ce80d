// The first-run walkthrough: highlight the play control, show the first drag, then a closing word.
// The Game scene builder calls build_walkthrough and ties the first numbered cell's correct match
// to the trigger it returns.
#pragma once

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/TutorialModule_DynamicHand.h"

namespace scenes {

struct WalkthroughRefs {
  engine::GameObject* canvas = nullptr;            // screen-space canvas, reference 1080x1920
  engine::GameObject* menu_play_button = nullptr;  // the menu's play control (has engine::Button and RectTransform)
  engine::GameObject* menu_play_glow = nullptr;    // a focus ring drawn behind it, off until the walkthrough shows it
  bool closing_waits_for_play = false;             // the board opened on the menu: the closing word waits for play
  engine::GameObject* world_root = nullptr;
  engine::Vec3 drag_from{}, drag_to{};  // world positions of the two posts of the first number's solution
  std::vector<engine::Vec3> drag_numbers;  // the numbers that drag satisfies, which the hand keeps clear of
};

// Builds the TutorialManager with its tutorials, stages and modules under a new root object
// "Walkthrough" and returns the event trigger the first numbered cell's OnCorrectMatch must call
// (CallMyEvent).
QUENTARO::TUTORIAL_SYSTEM::TutorialEventTrigger* build_walkthrough(engine::Scene&, const WalkthroughRefs&);

// A world-space hand that presses at `from`, drags to `to` and starts over, under `root`: the
// object `name` with the two ends `ends`+"From" and `ends`+"To" beside it. Switch it on to run.
QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand& build_pointing_hand(engine::Scene&, engine::GameObject& root,
                                                                           const std::string& name,
                                                                           const std::string& ends, engine::Vec3 from,
                                                                           engine::Vec3 to,
                                                                           std::vector<engine::Vec3> keep_clear = {});

// A band stretched from the drag's first post to wherever the hand is, as the player's own would
// be: the hand shows the gesture and what it makes. Kept still (motion reduced), the hand does not
// travel: it stands pressed on the first post and the band is drawn whole to the last.
class HandBand : public engine::Component {
 public:
  engine::Ref<engine::GameObject> from, hand;
  engine::Ref<engine::LineRenderer> line;
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand> gesture;
  void SetStill(bool on);
  bool Still() const { return still_; }
  void on_late_update() override;

 private:
  bool still_ = false;
};

// Keeps a pointing hand's picture off the numbers it points at: where the picture, hanging below
// its fingertip, would cover one of them on screen, it hangs above the tip instead.
class HandAside : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hand;     // the hand's place: its fingertip
  engine::Ref<engine::GameObject> picture;  // hangs from the tip
  std::vector<engine::Vec3> numbers;        // world positions to keep clear
  bool Above() const { return above; }
  void on_late_update() override;

 private:
  bool Covers(bool hang_above) const;
  void Hang(bool hang_above);
  bool above = false;
};

// Lays the play highlight's tint out round the play control where it stands now.
void fit_play_highlight(engine::GameObject& highlight, engine::GameObject& play);

// The walkthrough resumes its saved stage, but a stage only makes sense on its own screen: the
// play highlight on the menu, the drag hint on the board. Call before the scene starts.
void fit_walkthrough_to_screen(engine::PreferenceStore& prefs, bool menu_shown);

// True once the walkthrough is switched off for good: none of its words shows again.
bool walkthrough_done(engine::PreferenceStore& prefs);

// True while only the closing word is left: the first number was matched, the word not yet read.
bool walkthrough_closing_due(engine::PreferenceStore& prefs);

}  // namespace scenes
