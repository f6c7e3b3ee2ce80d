// Tells a screen reader what the player would see: each frame it writes the board in play (each
// cell's number and whether it is happy, or whether a band covers it), the keyboard cursor's cell
// and the controls on screen with their captions into the engine's accessibility view, and reads
// out band placements and removals, a hint's reason and the win. Words come from the catalogue.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "puzzle/Level.h"

namespace taut {

class Hints;
class KeyboardPlay;

// What a screen reader calls a control whose caption says less than its look (a level's tile shows
// a number and a time; it is read as the level it replays). Beside the control's button.
class SpokenLabel : public engine::Component {
 public:
  std::string text;
};

class Narrator : public engine::Component {
 public:
  engine::Ref<KeyboardPlay> keyboard;
  engine::Ref<Hints> hints;
  // The controls under it are described; a button's caption is its "<name>Label" text, or the
  // label given here (the icon buttons), or its SpokenLabel.
  engine::Ref<engine::GameObject> canvas;
  std::map<std::string, std::string> controlLabels;

  void on_start() override;
  void on_late_update() override;

 private:
  void DescribeBoard();
  void DescribeControls();
  void AnnounceBands();

  bool seen_ = false;
  std::vector<puzzle::Rect> lastBands_;
};

}  // namespace taut
