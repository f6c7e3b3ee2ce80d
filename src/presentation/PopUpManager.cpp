// The boss offer's animations and buttons.
#include "presentation/PopUpManager.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Tween.h"

namespace taut {

using engine::Vec3;

// The first popup created claims the shared instance; a later one leaves a reference that is
// already set alone.
void PopUpManager::on_create() {
  if (!instance) instance = engine::Ref<PopUpManager>(this);
}

void PopUpManager::on_update() {
  if (engine().input().key_down('A')) ShowBossLevelPopup();
}

// The background fade runs alongside the waits: the first element appears after 0.2 s, the second
// after 0.4 s. One pop lasts 0.5 s, so neighbours overlap.
engine::Routine PopUpManager::ShowBossLevelPopUp() {
  auto& tweens = engine().tweens();
  if (auto* p = popUp.get()) p->set_active(true);
  if (auto* b = bg.get()) tweens.fade(*b, bgAlpha, 0.25f);
  co_await engine::wait_seconds(0.2);
  for (std::size_t i = 0; i < UIObjs.size(); ++i) {
    if (auto* el = UIObjs[i].get()) {
      el->set_active(true);
      el->transform().set_local_scale({0, 0, 0});
      // The completion runs after this loop step is over, so it looks the element up again through
      // a reference and skips one that has gone.
      engine::Ref<engine::GameObject> keep(el);
      tweens.scale(*el, Vec3::one() * 1.2f, 0.25f).on_complete([keep, &tweens] {
        if (auto* o = keep.get()) tweens.scale(*o, Vec3::one(), 0.25f);
      });
    }
    co_await engine::wait_seconds(0.2);
  }
}

void PopUpManager::ShowBossLevelPopup() { start_routine(ShowBossLevelPopUp()); }

void PopUpManager::PlayButtonClicked() {
  engine().haptics().impact(engine::HapticKind::Soft, engine().time());
  OnPlayButtonClicked.raise();
}

// Swell and shrink take 0.2 s together, inside the 0.25 s fade, so the root is switched off only
// after the elements are gone from view. Without a background it goes at once.
void PopUpManager::NoThanksClicked() {
  auto& tweens = engine().tweens();
  for (auto& ref : UIObjs)
    if (auto* el = ref.get()) {
      engine::Ref<engine::GameObject> keep(el);
      tweens.scale(*el, Vec3::one() * 1.2f, 0.1f).on_complete([keep, &tweens] {
        if (auto* o = keep.get()) tweens.scale(*o, Vec3{}, 0.1f);
      });
    }
  if (auto* b = bg.get()) {
    engine::Ref<engine::GameObject> root = popUp;
    tweens.fade(*b, 0, 0.25f).on_complete([root] {
      if (auto* p = root.get()) p->set_active(false);
    });
  } else if (auto* p = popUp.get()) {
    p->set_active(false);
  }
}

}  // namespace taut
