// Activation of a module; derived modules replace the routine, not the moment it runs.
#include "tutorial/TutorialModule.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

void TutorialModule::ActiveTheModule() { start_routine(ActiveTheModuleEnum()); }

engine::Routine TutorialModule::ActiveTheModuleEnum() { co_await engine::wait_seconds(0.01); }

void TutorialModule::on_enable() {
  IsActive = true;
  start_routine(ActiveTheModuleEnum());
}

void TutorialModule::on_disable() { IsActive = false; }

const engine::CallTable* TutorialModule::call_table() const {
  static const auto table = engine::make_calls<TutorialModule>({{"ActiveTheModule", &TutorialModule::ActiveTheModule}});
  return &table;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
