// Raising the event trigger.
#include "tutorial/TutorialEventTrigger.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

// Passes a call made by name on to MyStandardEvent's listeners.
void TutorialEventTrigger::CallMyEvent() {
  MyStandardEvent.raise();
}

// Built on the first call, then shared by all instances.
const engine::CallTable* TutorialEventTrigger::call_table() const {
  static const auto table = engine::make_calls<TutorialEventTrigger>({{"CallMyEvent", &TutorialEventTrigger::CallMyEvent}});
  return &table;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
