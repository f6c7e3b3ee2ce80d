// The whole game from the keyboard: the arrows move a cursor over the posts, Space starts a band at
// the cursor and, once the arrows have stretched it, lets it go; H asks for a hint, Z (or Ctrl+Z)
// takes back the last gesture and Ctrl+Shift+Z puts it back, R restarts, Enter presses the button
// of the pop-up in front. A band drawn this way goes through the same steps as the pointer's.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace taut {

class BandHistory;
class Hints;
class RubberBand;
class SceneManagement;

class KeyboardPlay : public engine::Component {
 public:
  engine::Ref<BandHistory> history;
  engine::Ref<Hints> hints;
  engine::Ref<SceneManagement> sceneManagement;
  // Shows where the cursor is; it appears with the first arrow key.
  engine::Ref<engine::GameObject> cursorMark;
  // Enter presses the first of these that is on screen: the pop-ups' buttons, front one first.
  std::vector<engine::Ref<engine::Button>> enterButtons;

  int CursorI() const { return ci; }
  int CursorJ() const { return cj; }
  bool Drawing() const { return static_cast<bool>(band); }
  bool CursorShown() const { return placed; }

  void on_update() override;

 private:
  void MoveCursor(int di, int dj);
  void SpaceBar();
  void ShowCursor();
  bool PressEnter();

  int ci = 0, cj = 0;
  bool placed = false;  // the cursor has been put on a post of this level
  engine::Ref<RubberBand> band;
};

}  // namespace taut
