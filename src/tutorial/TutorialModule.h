// The common base of the walkthrough's visible pieces: it knows whether it is switched on and runs
// its activation routine each time it is (and whenever scene wiring asks).
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialModule : public engine::Component {
 public:
  void ActiveTheModule();
  virtual engine::Routine ActiveTheModuleEnum();

  void on_enable() override;
  void on_disable() override;
  const engine::CallTable* call_table() const override;

 protected:
  bool IsActive = false;
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
