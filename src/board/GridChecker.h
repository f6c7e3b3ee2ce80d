// A numbered cell: satisfied when the band over it covers exactly its number of cells and no other
// numbered cell has claimed that band. Its verdict recolours and animates the number.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/GameObject.h"

namespace taut {

class GridChecker : public engine::Component {
 public:
  int Count = 0;
  std::vector<engine::Ref<engine::GameObject>> numbers;
  bool animatePlayed = false;
  engine::Signal<> OnCorrectMatch;
  // Shown while the number is satisfied, so that colour is not the only sign of it.
  engine::Ref<engine::GameObject> satisfiedMark;

  bool RubberIsCorrect();

  void on_start() override;
  void on_edit() override;
  void on_draw_guides(engine::Guides& g) override;
  const engine::CallTable* call_table() const override;

 private:
  void ChangeNumberColors(bool correct);
  void NumberAnimation(bool correct);
  void NumberRotateAnim();
};

}  // namespace taut
