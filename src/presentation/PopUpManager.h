// The boss-level offer: fades its background in and pops its elements one after another; the
// play button hands over to whoever subscribed, the decline button shrinks everything away.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/UI.h"

namespace taut {

class PopUpManager : public engine::Component {
 public:
  static inline engine::Ref<PopUpManager> instance;

  engine::Ref<engine::GameObject> popUp;
  engine::Ref<engine::Image> bg;
  std::vector<engine::Ref<engine::GameObject>> UIObjs;
  // The alpha the background fades in to: below 1 the interrupted board still shows through it.
  float bgAlpha = 1;
  engine::Signal<> OnPlayButtonClicked;

  engine::Routine ShowBossLevelPopUp();
  void ShowBossLevelPopup();
  void PlayButtonClicked();
  void NoThanksClicked();

  void on_create() override;
  void on_update() override;
};

}  // namespace taut
