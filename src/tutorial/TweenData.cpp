// The four idle animations. Each step reads the last frame's duration; the first step of each runs
// inside TweenAnimation.
#include "tutorial/TweenData.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "tutorial/TutorialManager.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

float PingPong(float t, float length) {
  if (length <= 0) return 0;
  float period = 2 * length;
  float r = std::clamp(t - std::floor(t / period) * period, 0.0f, period);
  return length - std::fabs(r - length);
}

void TweenData::TweenAnimation(engine::Component& behaviour) {
  for (engine::RoutineHandle h : {rotateRoutine, scaleRoutine, yoyoRoutine, lookAtRoutine})
    if (h) behaviour.stop_routine(h);
  engine::Engine& eng = behaviour.engine();
  if (rotate) rotateRoutine = behaviour.start_routine(Rotate(eng));
  if (scale) scaleRoutine = behaviour.start_routine(Scale(eng));
  if (yoyo) yoyoRoutine = behaviour.start_routine(Yoyo(eng));
  if (lookAtCamera) lookAtRoutine = behaviour.start_routine(LookAtTheCamera(eng));
}

// The routines end with their host, and this record lives inside the host, so `this` holds for as
// long as they run; Obj is still checked, since the animated object may go first.

engine::Routine TweenData::Rotate(engine::Engine& eng) {
  while (true) {
    if (engine::GameObject* o = Obj.get()) o->transform().rotate_local(engine::Vec3::up(), eng.delta_time() * 360 * Speed);
    co_await engine::next_frame();
  }
}

engine::Routine TweenData::Scale(engine::Engine& eng) {
  engine::GameObject* o = Obj.get();
  if (!o) co_return;
  const engine::Vec3 rest = o->transform().local_scale();
  // Each step closes a growing share of the remaining gap; Speed sets the share, not the length
  // of a phase, which is about a second either way.
  auto phase = [&](engine::Vec3 goal, float t) {
    if (engine::GameObject* g = Obj.get())
      g->transform().set_local_scale(engine::slerp(g->transform().local_scale(), goal, t * Speed * 0.01f));
  };
  while (true) {
    float t = 0;
    do {
      t += eng.delta_time();
      phase(rest * 0.5f, t);
      co_await engine::next_frame();
    } while (t < 1);
    t = 0;
    do {
      t += eng.delta_time();
      phase(rest, t);
      co_await engine::next_frame();
    } while (t < 1);
    co_await engine::next_frame();
  }
}

engine::Routine TweenData::Yoyo(engine::Engine& eng) {
  engine::GameObject* o = Obj.get();
  if (!o) co_return;
  float t = 0;
  const float top = o->transform().local_position().y + 0.5f;
  engine::Vec3 target{0, 0, 0};
  while (true) {
    if (engine::GameObject* g = Obj.get()) {
      float dt = eng.delta_time();
      t += dt * Speed;
      target.y = PingPong(t, top);
      engine::Vec3 p = g->transform().local_position();
      g->transform().set_local_position(p + (target - p) * engine::clamp01(dt * 10));
    }
    co_await engine::next_frame();
  }
}

engine::Routine TweenData::LookAtTheCamera(engine::Engine& eng) {
  if (rotate) {
    TutorialManager::DebugLog((Obj ? Obj->name : std::string()) + ": LookAt mode will not work because rotate mode is on",
                              DebugType::Error);
    co_return;
  }
  while (true) {
    engine::GameObject* g = Obj.get();
    engine::Camera* cam = eng.main_camera();
    if (g && cam) {
      engine::Transform& t = g->transform();
      engine::Quat goal = engine::Quat::look_rotation(cam->transform().position() - t.position(), engine::Vec3::up());
      t.set_rotation(engine::nlerp(t.rotation(), goal, eng.delta_time() * Speed));
    }
    co_await engine::next_frame();
  }
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
