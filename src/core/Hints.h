// Hints on the live board: the band to look at next and the reason, worked out by the puzzle
// model from the board in play. A hint never draws a band; the scene decides how a
// hint is shown, and hears of it through the two events.
#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/Math.h"
#include "puzzle/Grader.h"

namespace taut {

class Hints : public engine::Component {
 public:
  struct Shown {
    puzzle::Hint hint;
    // A band to draw: the posts to press on and to let go over. A band to take away: its middle.
    engine::Vec3 from{}, to{};
    std::string reason;  // the hint's reason in the language in use
  };

  engine::Signal<> OnHintShown;
  engine::Signal<> OnHintHidden;

  const std::optional<Shown>& Current() const { return current; }
  // Only while a level is played; a hint with nothing to say shows nothing.
  void ShowHint();
  void HideHint();

  void on_start() override;

 private:
  std::optional<Shown> current;
};

}  // namespace taut
