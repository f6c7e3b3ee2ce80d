// Posts look for band edges a moment after each post refresh.
#include "board/Pole.h"

#include <cmath>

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

// The periodic check asks every post to move its head, and almost every head is already where it
// is asked to go: a tween there would only write the same height over and over. A head is left
// alone only when nothing else moves it and its height is the one asked for, sign of zero
// included, so every frame shows what the tween would have shown.
void Pole::MoveHead(float height) {
  engine::GameObject* head = child.get();
  if (!head) return;
  engine::TweenManager& tweens = engine().tweens();
  const float y = head->transform().local_position().y;
  if (tweens.count_for(*head) == 0 && y == height && std::signbit(y) == std::signbit(height)) return;
  tweens.local_move_y(*head, height, kMoveTime);
}

void Pole::ActivePole() { MoveHead(kRaised); }
void Pole::DeactivePole() { MoveHead(kLowered); }

void Pole::CheckRubbers() {
  bool touched = false;
  engine::overlap_box(scene(), transform().position(), {0.125f, 0.25f, 0.125f}, touching_);
  for (engine::Collider* c : touching_)
    if (c->game_object().tag == board::kBandEdgeTag) touched = true;
  MoveHead(touched ? kRaised : kLowered);
}

}  // namespace taut
