// A small tweening library: move, local-height move, scale, rotate and fade over a duration.
// A tween advances from the frame it is made in, captures its start value when its start delay has
// passed, eases out quadratically unless told otherwise, and ends silently when its target (or the
// owner it is tied to) is gone.
// kill(target) drops a target's tweens without running their completion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Callback.h"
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
  Tween& on_update(Callback fn) { on_update_ = std::move(fn); return *this; }
  Tween& on_complete(Callback fn) { on_complete_ = std::move(fn); return *this; }
  // The tween also ends silently once `owner` is gone, so its callbacks may use the owner freely.
  Tween& tie_to(Object& owner) { owner_ = Ref<Object>(&owner); tied_ = true; return *this; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  bool finished() const { return finished_; }
  bool alive() const { return alive_ && (!tied_ || owner_); }

 private:
  friend class TweenManager;
  // What the tween drives; the start value is captured into from_ when the start delay has passed.
  enum class Kind : std::uint8_t { Move, LocalMoveY, Scale, RotateShortest, RotateFullTurn, Fade, Value };
  void capture();
  void apply(float eased);

  uint64_t target_id_ = 0;  // what kill() matches
  Ref<Object> alive_;       // the tween ends silently once this is gone
  Ref<Object> owner_;       // and, when tied, once this is
  bool tied_ = false;
  Kind kind_ = Kind::Value;
  float duration_ = 0, delay_ = 0;
  double age_ = 0;  // double, like the engine clock, so long tweens end on the frame they are due
  Ease ease_ = Ease::OutQuad;
  bool started_ = false, finished_ = false;
  Object* target_ = nullptr;  // a GameObject, or a Graphic for a fade; read only while alive_
  Vec3 from_{}, to_{};        // positions, scales, angles; x alone for heights, alphas and values
  Quat from_rotation_{}, to_rotation_{};
  std::function<void(float)> set_;  // a value tween's setter
  Callback on_update_, on_complete_;  // kept in the tween's own block, not allocated each
  // The target's other live tweens, so that kill() looks only at the target's own.
  Tween* prev_same_target_ = nullptr;
  Tween* next_same_target_ = nullptr;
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
  void clear();

 private:
  Tween& add(Object& target, float duration);
  void release(Tween& t);
  // Tweens live in fixed blocks and finished ones are reused: a wave over a whole board makes
  // hundreds in one frame without an allocation for each. A tween's address
  // stays put while it runs, so the reference add() hands out survives later additions.
  static constexpr std::size_t kBlock = 256;
  std::vector<std::unique_ptr<Tween[]>> blocks_;
  std::vector<Tween*> free_;
  std::vector<Tween*> tweens_;  // running, in the order made: the order they advance in
  // The first of each target's tweens, the rest hanging from it, filed by the target's id slot
  // (see id_slot): no hashing for the hundreds a wave makes, kills and lets go in one frame.
  struct Chain {
    uint64_t id = 0;
    Tween* first = nullptr;  // null: the slot's chain is empty
  };
  // The head of the target's chain; null when it has none.
  Tween* const* first_of(uint64_t id) const;
  Tween* const* chain_of(uint64_t id) const;  // first_of, unchecked
  std::vector<Chain> by_slot_;
  // The chains of a gone target whose slot a new object took before they were let go.
  std::unordered_map<uint64_t, Tween*> displaced_;
};

}  // namespace engine
