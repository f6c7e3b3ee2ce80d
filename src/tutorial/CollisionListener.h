// Added to a trigger's collider object at run time: passes the tag of whatever begins touching it
// on to the stages listening.
#pragma once

#include "platform/Component.h"
#include "tutorial/StringAction.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class CollisionListener : public engine::Component {
 public:
  StringAction OnCollision;
  StringAction OnTrigger;
  StringAction OnCollision2D;
  StringAction OnTrigger2D;

  void on_collision_begin(const engine::Collision& c) override;
  void on_trigger_begin(const engine::Collision& c) override;
  void on_collision_begin_2d(const engine::Collision& c) override;
  void on_trigger_begin_2d(const engine::Collision& c) override;
  std::string_view type_name() const override { return "CollisionListener"; }
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
