// A post: bands start here, and its head rises while a band edge touches it.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Collider;
}  // namespace engine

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
  std::vector<engine::Collider*> touching_;  // kept between checks for its room
};

}  // namespace taut
