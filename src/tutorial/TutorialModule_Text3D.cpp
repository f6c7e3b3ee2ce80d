// Activation and the edit step of the floating text.
#include "tutorial/TutorialModule_Text3D.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

engine::Routine TutorialModule_Text3D::ActiveTheModuleEnum() {
  TweenData.TweenAnimation(*this);
  co_await engine::next_frame();
}

void TutorialModule_Text3D::on_edit() {
  if (engine::RichText* t = textContent.get()) t->text = text;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
