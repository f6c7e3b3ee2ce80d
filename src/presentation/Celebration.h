// The moment between the last number and the win card: every band pulses, sparks burst from the
// last number and a chord plays; a boss win pulses twice, bursts bigger and sounds its own.
// With motion reduced the board only brightens and fades back. It is over before the card shows.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Routine.h"
#include "platform/UI.h"

namespace taut {

class Celebration : public engine::Component {
 public:
  engine::Ref<engine::ParticleEmitter> sparks;      // rate 0: it only bursts
  engine::Ref<engine::ParticleEmitter> bossSparks;  // the same, in the boss level's colour
  engine::Ref<engine::Image> glow;                  // over the board, clear at rest
  bool ReducedMotion = false;
  bool BossLevel = false;

  // What a celebration lasts: the win card comes half a second after the win.
  static constexpr float kDuration = 0.45f;

  bool Running() const { return running; }
  void on_start() override;

 private:
  engine::Routine Celebrate();
  engine::Vec3 LastNumber() const;
  bool running = false;
};

}  // namespace taut
