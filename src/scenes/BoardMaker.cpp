#include "scenes/BoardMaker.h"

#include <string>

#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace scenes {

// Level progression has chosen this load's board by now (its object was made before this one).
void BoardMaker::on_create() {
  taut::SceneManagement* sm = sceneManagement.get();
  if (!sm || !sm->BoardPending) return;
  if (auto* w = waiting.get()) w->set_active(true);
  for (auto& control : sm->playControls)
    if (auto* c = control.get()) c->set_active(false);
}

void BoardMaker::on_start() {
  taut::SceneManagement* sm = sceneManagement.get();
  if (!maker || !sm) return;
  const int n = sm->LevelNumber();
  // This level (a boss level comes back to it) and the one after it.
  for (int k : {n, n + 1}) {
    if (taut::SceneManagement::IsMadeLevel(sm->progress, k, sm->MaxLevel)) maker->want(k);
  }
}

void BoardMaker::on_update() {
  taut::SceneManagement* sm = sceneManagement.get();
  if (!maker || !sm) return;
  // Made over frames, the level is made a frame's budget at a time, the one waited for first,
  // and the frames go on coming while a level is under way, on a still screen too.
  const std::string needed = sm->BoardPending ? sm->PendingTemplate : "";
  lastWork = maker->work(needed);
  if (maker->working()) engine().wake_at(engine().time());
  if (!sm->BoardPending) return;
  waited_ += engine().delta_time();
  maker->publish(engine(), sm->PendingTemplate);
  if (engine().has_template(sm->PendingTemplate)) {
    engine::log_info("[game] " + sm->PendingTemplate + " is ready after " + std::to_string(int(waited_ * 1000)) + " ms");
    engine().load_scene(taut::kGameScene);
    return;
  }
  if (waited_ >= kRingDelay) {
    if (auto* r = ring.get(); r && !r->active_self()) r->set_active(true);
    if (auto* s = spinner.get()) s->transform().set_local_euler({0, 0, float(-engine().time() * 360.0)});
  }
}

}  // namespace scenes
