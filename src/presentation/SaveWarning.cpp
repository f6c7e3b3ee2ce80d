// Shows or hides the unsaved-progress line as the preference store's writes fail or work again.
#include "presentation/SaveWarning.h"

#include "core/Language.h"
#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Prefs.h"

namespace taut {

std::string SaveWarning::Message(const std::string& problem) {
  return TrFormat("Progress cannot be saved (%s)", {engine::printable(problem)});
}

void SaveWarning::Refresh() {
  engine::Text* text = label.get();
  if (!text) return;
  const auto& prefs = engine().prefs();
  bool show = prefs.unsaved();
  if (show) text->text = Message(prefs.save_problem());
  if (show != shown_ || show != text->game_object().active_self()) text->game_object().set_active(show);
  shown_ = show;
}

}  // namespace taut
