// The pop-up's activation, closing and its three frame-by-frame animations. Each animation closes
// a growing share of the remaining gap, so it starts slowly and snaps in at the end.
#include "tutorial/TutorialModule_PopUp.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

// Shows a message panel with an entrance and takes it away with the matching exit. Activation
// hides the first child, waits out the delay, shows it again and starts the animation of the
// chosen type towards 1; CloseMe stops what is running and starts the same type towards 0. Each
// exit routine ends by switching the module's object off. Scale and Slide look the panel up afresh
// each frame, since it may go while they wait.
engine::Routine TutorialModule_PopUp::ActiveTheModuleEnum() {
  child = transform().child(0);
  engine::GameObject* panel = child.get();
  if (!panel) co_return;  // a pop-up without its panel has nothing to show
  panel->set_active(false);
  co_await engine::wait_seconds(startDelay);
  if (engine::GameObject* p = child.get()) p->set_active(true);
  // The panel has to be on by now: Fade gathers just the graphics that are switched on, so started
  // earlier it would miss the panel's.
  switch (PopUpType) {
    case PopUpType::Scale: start_routine(Scale(0, 1)); break;
    case PopUpType::Fade: start_routine(Fade(0, 1)); break;
    case PopUpType::SlideToBottom: start_routine(Slide(false, 1)); break;
    case PopUpType::SlideToTop: start_routine(Slide(true, 1)); break;
    case PopUpType::None: break;
  }
}

void TutorialModule_PopUp::CloseMe() {
  // An entrance and an exit never run together.
  stop_all_routines();
  // An exit starts from the full state even when it cuts an entrance short. Only None switches the
  // module off here; the others do it when their routine ends.
  switch (PopUpType) {
    case PopUpType::None: game_object().set_active(false); break;
    case PopUpType::Scale: start_routine(Scale(1, 0)); break;
    case PopUpType::Fade: start_routine(Fade(1, 0)); break;
    case PopUpType::SlideToBottom: start_routine(Slide(false, 0)); break;
    case PopUpType::SlideToTop: start_routine(Slide(true, 0)); break;
  }
  // The scene moves on at once; the exit plays out on its own.
  OnNextButtonClicked.raise();
}

engine::Routine TutorialModule_PopUp::Scale(float startScale, float endScale) {
  const engine::Vec3 goal = engine::Vec3::one() * endScale;
  if (engine::GameObject* p = child.get()) p->transform().set_local_scale(engine::Vec3::one() * startScale);
  float t = 0;
  while (true) {
    engine::GameObject* p = child.get();
    if (!p) break;
    // t is the share of the remaining gap closed this frame, and it grows by a tenth of speed each
    // second. At speed 1 and 60 frames a second the shares run 0.0017, 0.0033, 0.005 and so on,
    // which ends the loop after about 1.1 seconds. At speed 0 the gap never closes.
    t += engine().delta_time() * speed * 0.1f;
    engine::Vec3 s = p->transform().local_scale();
    engine::Vec3 now = s + (goal - s) * std::min(t, 1.0f);
    p->transform().set_local_scale(now);
    if (engine::distance(now, goal) < 0.05f) break;
    co_await engine::next_frame();
    if (!(t < 1)) break;
  }
  // Also reached when the panel vanished halfway through an exit, so the module still goes off.
  if (endScale == 0) game_object().set_active(false);
}

engine::Routine TutorialModule_PopUp::Fade(float startAlpha, float endAlpha) {
  // Gathered once: what is switched off now keeps its alpha even if it comes on mid-fade.
  std::vector<engine::Ref<engine::Graphic>> graphics;
  for (engine::Image* g : game_object().get_components_in_children<engine::Image>(false)) graphics.emplace_back(g);
  for (engine::RichText* g : game_object().get_components_in_children<engine::RichText>(false)) graphics.emplace_back(g);
  auto set_all = [&graphics](float a) {
    for (auto& g : graphics)
      if (engine::Graphic* p = g.get()) p->set_alpha(a);
  };
  set_all(startAlpha);
  float t = 0;
  do {
    t += engine().delta_time() * speed;
    // Linear, unlike the other two, and done in about 1 / speed seconds: at t = 0.25 an entrance
    // has alpha 0.25 and an exit 0.75.
    set_all(endAlpha != 0 ? endAlpha * t : 1 - startAlpha * t);
    co_await engine::next_frame();
  } while (t < 1);
  if (endAlpha == 0) game_object().set_active(false);
}

engine::Routine TutorialModule_PopUp::Slide(bool top, int direction) {
  // SlideToTop enters from y = -1920 and SlideToBottom from +1920, both coming to rest at the
  // local origin. An exit goes back the way its entrance came.
  const engine::Vec3 away{0, top ? -kSlideDistance : kSlideDistance, 0};
  const engine::Vec3 goal = direction != 0 ? engine::Vec3{} : away;
  if (engine::GameObject* p = child.get()) p->transform().set_local_position(direction != 0 ? away : engine::Vec3{});
  float t = 0;
  while (true) {
    engine::GameObject* p = child.get();
    if (!p) break;
    t += engine().delta_time() * speed * 0.1f;
    engine::Vec3 pos = p->transform().local_position();
    engine::Vec3 now = pos + (goal - pos) * std::min(t, 1.0f);
    p->transform().set_local_position(now);
    if (engine::distance(now, goal) < 0.05f) break;
    co_await engine::next_frame();
    if (!(t < 1)) break;
  }
  if (direction == 0) game_object().set_active(false);
}

void TutorialModule_PopUp::on_edit() {
  if (engine::RichText* t = contentText.get()) t->text = content;
  if (engine::RichText* t = buttonText.get()) t->text = button;
}

const engine::CallTable* TutorialModule_PopUp::call_table() const {
  static const auto table = engine::make_calls<TutorialModule_PopUp>(
      {{"ActiveTheModule", &TutorialModule_PopUp::ActiveTheModule}, {"CloseMe", &TutorialModule_PopUp::CloseMe}});
  return &table;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
