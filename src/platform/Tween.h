// A small tweening library: move, local-height move, scale, rotate and fade over a duration.
// A tween advances from the frame it is made in, captures its start value when its start delay has
// passed, eases out quadratically unless told otherwise, and ends silently when its target (or the
// owner it is tied to) is gone.
// kill(target) drops a target's tweens without running their completion.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class GameObject;
class Graphic;

enum class Ease { OutQuad, Linear, InOutQuad, OutBack };
float apply_ease(Ease e, float t);

enum class RotateMode { Shortest, FullTurn };

class Tween {
 public:
  Tween& set_delay(float d) { delay_ = d; return *this; }
  Tween& set_ease(Ease e) { ease_ = e; return *this; }
  Tween& on_update(std::function<void()> fn) { on_update_ = std::move(fn); return *this; }
  Tween& on_complete(std::function<void()> fn) { on_complete_ = std::move(fn); return *this; }
  // The tween also ends silently once `owner` is gone, so its callbacks may use the owner freely.
  Tween& tie_to(Object& owner) { owner_ = Ref<Object>(&owner); tied_ = true; return *this; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  bool finished() const { return finished_; }
  bool alive() const { return alive_ && (!tied_ || owner_); }

 private:
  friend class TweenManager;
  uint64_t target_id_ = 0;  // what kill() matches
  Ref<Object> alive_;       // the tween ends silently once this is gone
  Ref<Object> owner_;       // and, when tied, once this is
  bool tied_ = false;
  float duration_ = 0, delay_ = 0;
  double age_ = 0;  // double, like the engine clock, so long tweens end on the frame they are due
  Ease ease_ = Ease::OutQuad;
  bool started_ = false, finished_ = false;
  std::function<void()> capture_;
  std::function<void(float)> apply_;
  std::function<void()> on_update_, on_complete_;
};

class TweenManager {
 public:
  Tween& move(GameObject& target, Vec3 world_to, float duration);
  Tween& local_move_y(GameObject& target, float to, float duration);
  Tween& scale(GameObject& target, Vec3 to, float duration);
  Tween& rotate(GameObject& target, Vec3 euler_to, float duration, RotateMode mode = RotateMode::Shortest);
  Tween& fade(Graphic& target, float alpha_to, float duration);
  // A free-form tween of a float from `from` to `to`, tied to `owner`'s life.
  Tween& value(Object& owner, float from, float to, float duration, std::function<void(float)> set);

  int kill(const Object& target);
  int count_for(const Object& target) const;
  std::size_t size() const { return tweens_.size(); }
  void update(float dt);
  void clear() {
    tweens_.clear();
    by_target_.clear();
  }

 private:
  Tween& add(Object& target, float duration);
  std::vector<std::unique_ptr<Tween>> tweens_;
  // The tweens of each target, so that kill() looks only at the target's own.
  std::unordered_map<uint64_t, std::vector<Tween*>> by_target_;
};

}  // namespace engine
