// The controls follow the history once a frame, after it has taken in the frame's changes.
#include "scenes/HistoryLink.h"

#include "platform/GameObject.h"

namespace scenes {

void HistoryLink::on_start() {
  shown_.clear();
  for (auto* button : {undoButton.get(), redoButton.get()}) {
    // A missing button still gets an entry, so index 0 stays undo and index 1 redo.
    Shown s{engine::Ref<engine::Button>(button), {}};
    if (button)
      for (engine::Graphic* g : button->game_object().get_components_in_children<engine::Graphic>(true))
        s.graphics.emplace_back(engine::Ref<engine::Graphic>(g), g->color.a);
    shown_.push_back(std::move(s));
  }
  // Both controls take their state now rather than waiting for the first late update.
  on_late_update();
}

void HistoryLink::on_late_update() {
  taut::BandHistory* h = history.get();
  if (shown_.size() != 2) return;
  // With no history both controls go idle.
  show(shown_[0], h && h->CanUndo());
  show(shown_[1], h && h->CanRedo());
}

void HistoryLink::show(Shown& s, bool can) {
  engine::Button* b = s.button.get();
  if (!b || b->interactable == can) return;
  b->interactable = can;
  // Worked from the recorded alpha, not the current one, so repeated switching doesn't compound:
  // 0.8 dims to 0.28, then returns to 0.8.
  for (auto& [graphic, alpha] : s.graphics)
    if (engine::Graphic* g = graphic.get()) g->color.a = can ? alpha : alpha * kIdleShare;
}

}  // namespace scenes
