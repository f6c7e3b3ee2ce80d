// The hand's activation (one loop per module, restarted from its set-up) and the gesture loop.
#include "tutorial/TutorialModule_DynamicHand.h"

#include <algorithm>

#include "platform/Engine.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

engine::Routine TutorialModule_DynamicHand::ActiveTheModuleEnum() {
  if (loopRoutine) stop_routine(loopRoutine);
  loopRoutine = start_routine(StartLoop());
  co_await engine::next_frame();
}

engine::GameObject* TutorialModule_DynamicHand::Display() const {
  if (TransformSpace == TransformSpaceType::ThreeD) return hand ? &hand->game_object() : nullptr;
  return handImage ? &handImage->game_object() : nullptr;
}

void TutorialModule_DynamicHand::Show(const engine::SpriteRef& sprite) const {
  if (TransformSpace == TransformSpaceType::ThreeD) {
    if (engine::SpriteRenderer* r = hand.get()) r->sprite = sprite;
  } else if (engine::Image* i = handImage.get()) {
    i->sprite = sprite;
  }
}

engine::Routine TutorialModule_DynamicHand::StartLoop() {
  engine::Transform& self = transform();
  auto dt = [this] { return engine().delta_time(); };

  if (engine::GameObject* a = A.get()) self.set_position(a->transform().position() + offset);
  engine::GameObject* display = Display();
  if (!display) co_return;  // nothing to show the gesture with
  const engine::Ref<engine::GameObject> shown(display);
  const engine::Vec3 handScale = display->transform().local_scale();
  Show(normalHand);
  const engine::Ref<engine::GameObject> press(self.child(0));
  const bool movement = HandMovementType == HandMovementType::Movement;
  float w = waitingTime;

  auto release_pose = [&] {
    Show(normalHand);
    if (engine::GameObject* p = press.get()) p->transform().set_local_scale(engine::Vec3::one());
  };
  // One pass per frame while t < 1, the first at once; each closes the share min(t, 1) of the gap
  // between the display's scale and `goal`.
  auto resize_step = [&](float& t, engine::Vec3 goal) {
    t += 2 * dt();
    if (engine::GameObject* d = shown.get()) {
      engine::Vec3 s = d->transform().local_scale();
      d->transform().set_local_scale(s + (goal - s) * std::min(t, 1.0f));
    }
  };

  release_pose();
  co_await engine::wait_seconds(w);
  while (true) {
    Show(clickHand);
    if (engine::GameObject* p = press.get()) p->transform().set_local_scale(engine::Vec3::one() * 0.9f);
    co_await engine::wait_seconds(w);

    if (movement && B) {
      float t = 0;
      while (t < 1) {
        t += dt() * speed / 20;
        engine::GameObject* b = B.get();
        if (!b) break;
        engine::Vec3 goal = b->transform().position() + offset;  // read afresh: B may move
        engine::Vec3 p = self.position();
        engine::Vec3 now = p + (goal - p) * std::min(t, 1.0f);
        self.set_position(now);
        if (engine::distance(now, goal) < 0.1f) break;
        co_await engine::next_frame();
      }
    }
    co_await engine::wait_seconds(w);

    release_pose();
    co_await engine::wait_seconds(w);

    if (movement) {
      float t = 0;
      while (t < 1) {
        resize_step(t, handScale * 0.01f);
        co_await engine::next_frame();
      }
    }

    engine::GameObject* a = A.get();
    if (!a) co_return;  // without a start point there is nowhere to go back to
    self.set_position(a->transform().position() + offset);

    if (movement) {
      co_await engine::wait_seconds(waitTimeForReplay);
      float t = 0;
      while (t < 1) {
        resize_step(t, handScale);
        co_await engine::next_frame();
      }
    }
    co_await engine::next_frame();

    w = waitingTime;  // an edited wait takes effect from the next cycle
    release_pose();
    co_await engine::wait_seconds(w);
  }
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
