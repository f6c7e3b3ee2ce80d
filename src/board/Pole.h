// A post: bands start here, and its head rises while a band edge touches it.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace taut {

class Pole : public engine::Component {
 public:
  engine::Ref<engine::GameObject> child;

  void ActivePole();
  void DeactivePole();

  void on_start() override;
  const engine::CallTable* call_table() const override;

 private:
  void CheckRubbers();
  void MoveHead(float height);
};

}  // namespace taut
