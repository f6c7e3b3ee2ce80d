// The walkthrough's message panel: shown after a delay with an entrance animation, closed by its
// button with the matching exit, which switches the module off and tells the scene to go on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Signal.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

enum class PopUpType : int32_t { None = 0, Scale = 1, Fade = 2, SlideToBottom = 3, SlideToTop = 4 };

class TutorialModule_PopUp : public TutorialModule {
 public:
  enum PopUpType PopUpType = PopUpType::None;
  float startDelay = 0;
  float speed = 1;
  engine::Signal<> OnNextButtonClicked;
  engine::Ref<engine::GameObject> child;
  std::string content;
  std::string button;
  engine::Ref<engine::RichText> contentText;
  engine::Ref<engine::RichText> buttonText;

  engine::Routine ActiveTheModuleEnum() override;
  void CloseMe();
  void on_edit() override;
  const engine::CallTable* call_table() const override;
  std::string_view type_name() const override { return "TutorialModule_PopUp"; }

  // The panel slides this far (in the module's local units) on its way in and out.
  static constexpr float kSlideDistance = 1920;

 private:
  engine::Routine Scale(float startScale, float endScale);
  engine::Routine Fade(float startAlpha, float endAlpha);
  engine::Routine Slide(bool top, int direction);
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
