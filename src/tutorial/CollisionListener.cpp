// Which tag a contact reports: solid contacts name the other body, trigger contacts the other
// collider's own object.
#include "tutorial/CollisionListener.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

void CollisionListener::on_collision_begin(const engine::Collision& c) {
  if (OnCollision.empty() || !c.body_object) return;
  OnCollision.raise(c.body_object->tag);
}

void CollisionListener::on_trigger_begin(const engine::Collision& c) {
  if (OnTrigger.empty() || !c.collider) return;
  OnTrigger.raise(c.collider->game_object().tag);
}

void CollisionListener::on_collision_begin_2d(const engine::Collision& c) {
  if (OnCollision2D.empty() || !c.body_object) return;
  OnCollision2D.raise(c.body_object->tag);
}

void CollisionListener::on_trigger_begin_2d(const engine::Collision& c) {
  if (OnTrigger2D.empty() || !c.collider2d) return;
  OnTrigger2D.raise(c.collider2d->game_object().tag);
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
