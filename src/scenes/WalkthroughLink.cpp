// The link is one listener on the first numbered cell's editor-wired event, and a watch on the
// win card.
#include "scenes/WalkthroughLink.h"

#include "board/GridChecker.h"
#include "platform/Scene.h"

namespace scenes {

void WalkthroughLink::on_start() {
  auto* first = scene().find_object_of_type<taut::GridChecker>();
  auto* target = trigger.get();
  if (!first || !target) return;
  first->OnCorrectMatch.add(*target, [target] { target->CallMyEvent(); }, "FirstMatch.CallMyEvent");
}

// Switched off, the pop-up never shows (its entrance is a routine on it); its stage stays where it
// is, saved, so the walkthrough's next scene shows the word instead.
void WalkthroughLink::on_late_update() {
  engine::GameObject* win = winPanel.get();
  engine::GameObject* word = closing.get();
  if (win && word && win->active_in_hierarchy() && word->active_self()) word->set_active(false);
}

}  // namespace scenes
