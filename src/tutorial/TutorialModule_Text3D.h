// A floating text in the world with idle animations; its text is set while editing, not at run time.
#pragma once

#include <string>

#include "platform/Object.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule.h"
#include "tutorial/TweenData.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialModule_Text3D : public TutorialModule {
 public:
  std::string text;
  engine::Ref<engine::RichText> textContent;
  class TweenData TweenData;

  engine::Routine ActiveTheModuleEnum() override;
  void on_edit() override;
  std::string_view type_name() const override { return "TutorialModule_Text3D"; }
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
