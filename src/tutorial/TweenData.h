// Endless idle animations for one object of a module (spin, pulse, bob, face the camera), each a
// routine on the module. They do their own per-frame arithmetic rather than use the tween library.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {
class Engine;
}

namespace QUENTARO::TUTORIAL_SYSTEM {

class TweenData {
 public:
  engine::Ref<engine::GameObject> Obj;
  bool rotate = false;
  bool scale = false;
  bool yoyo = false;
  bool lookAtCamera = false;
  float Speed = 0.5f;

  // Stops whatever this record had running on `behaviour` and starts the animations switched on.
  void TweenAnimation(engine::Component& behaviour);

  // The last started routine of each animation (they are never cleared, only replaced).
  engine::RoutineHandle rotateRoutine, scaleRoutine, yoyoRoutine, lookAtRoutine;

 private:
  engine::Routine Rotate(engine::Engine& eng);
  engine::Routine Scale(engine::Engine& eng);
  engine::Routine Yoyo(engine::Engine& eng);
  engine::Routine LookAtTheCamera(engine::Engine& eng);
};

// L - |repeat(t, 2L) - L|: up from 0 to L and back, period 2L. A length of 0 or less holds at 0.
float PingPong(float t, float length);

}  // namespace QUENTARO::TUTORIAL_SYSTEM
