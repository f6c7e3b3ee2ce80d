// The link is one listener on the first numbered cell's editor-wired event.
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

}  // namespace scenes
