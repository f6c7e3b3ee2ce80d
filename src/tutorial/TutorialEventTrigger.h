// A stage trigger fired from scene wiring: whatever should start or end a stage calls CallMyEvent.
// One component may serve several stages.
#pragma once

#include "platform/Component.h"
#include "tutorial/StandardAction.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialEventTrigger : public engine::Component {
 public:
  StandardAction MyStandardEvent;

  void CallMyEvent();
  const engine::CallTable* call_table() const override;
  std::string_view type_name() const override { return "TutorialEventTrigger"; }
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
