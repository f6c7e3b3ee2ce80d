// Posts look for band edges a moment after each post refresh.
#include "board/Pole.h"

#include "board/BoardSpace.h"
#include "core/GameController.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace taut {

namespace {
constexpr float kRaised = 0;
constexpr float kLowered = -0.55f;
constexpr float kMoveTime = 0.2f;
}  // namespace

const engine::CallTable* Pole::call_table() const {
  static const engine::CallTable table = engine::make_calls<Pole>({{"CheckRubbers", &Pole::CheckRubbers}});
  return &table;
}

void Pole::on_start() {
  child = engine::Ref<engine::GameObject>(transform().child(0));
  MoveHead(kLowered);
  if (GameController* gc = GameController::Instance()) {
    gc->OnCheckPoles.add(*this, [this] { invoke("CheckRubbers", 0.1f); }, "CheckRubbers");
  }
}

void Pole::MoveHead(float height) {
  if (auto* head = child.get()) engine().tweens().local_move_y(*head, height, kMoveTime);
}

void Pole::ActivePole() { MoveHead(kRaised); }
void Pole::DeactivePole() { MoveHead(kLowered); }

void Pole::CheckRubbers() {
  bool touched = false;
  for (engine::Collider* c : engine::overlap_box(scene(), transform().position(), {0.125f, 0.25f, 0.125f}))
    if (c->game_object().tag == board::kBandEdgeTag) touched = true;
  MoveHead(touched ? kRaised : kLowered);
}

}  // namespace taut
