// Which tag a contact reports: solid contacts name the other body, trigger contacts the other
// collider's own object.
#include "tutorial/CollisionListener.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

void CollisionListener::on_collision_begin(const engine::Collision& c) {
  if (!OnCollision.HasCalls() || !c.body_object) return;
  OnCollision.Invoke(c.body_object->tag);
}

void CollisionListener::on_trigger_begin(const engine::Collision& c) {
  if (!OnTrigger.HasCalls() || !c.collider) return;
  OnTrigger.Invoke(c.collider->game_object().tag);
}

void CollisionListener::on_collision_begin_2d(const engine::Collision& c) {
  if (!OnCollision2D.HasCalls() || !c.body_object) return;
  OnCollision2D.Invoke(c.body_object->tag);
}

void CollisionListener::on_trigger_begin_2d(const engine::Collision& c) {
  if (!OnTrigger2D.HasCalls() || !c.collider2d) return;
  OnTrigger2D.Invoke(c.collider2d->game_object().tag);
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
