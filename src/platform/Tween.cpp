// Tween bookkeeping: start delays, captured start values, easing, completion and silent ends.
#include "platform/Tween.h"

#include <algorithm>
#include <string>

#include "platform/CacheCheck.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace engine {

// Runs timed changes of positions, scales, rotations, alphas and plain floats, storing them in
// recycled blocks. The factory methods take a blank tween from add(), which also files it in its
// target's chain, then set its kind and goal. Each update() ages the tweens, captures a start once
// the delay is over, applies the eased progress and runs callbacks. Ending a tween only marks it
// finished; the sweep closing update() unlinks and recycles it. Progress is clamped to 0..1 before
// easing, yet OutBack overshoots: 0.5 gives about 1.09, and 1 gives exactly 1.
float apply_ease(Ease e, float t) {
  t = clamp01(t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

// Called once per tween, from update() after its alive() check, because target_ is a raw pointer
// cast according to kind_. Whatever moves the target during the delay is therefore part of the
// start value.
void Tween::capture() {
  switch (kind_) {
    case Kind::Move: from_ = static_cast<GameObject*>(target_)->transform().position(); break;
    case Kind::LocalMoveY: from_.x = static_cast<GameObject*>(target_)->transform().local_position().y; break;
    case Kind::Scale: from_ = static_cast<GameObject*>(target_)->transform().local_scale(); break;
    case Kind::RotateShortest: from_rotation_ = static_cast<GameObject*>(target_)->transform().local_rotation(); break;
    case Kind::RotateFullTurn: from_ = static_cast<GameObject*>(target_)->transform().local_euler(); break;
    case Kind::Fade: from_.x = static_cast<Graphic*>(target_)->alpha(); break;
    case Kind::Value: break;  // its start is given when it is made
  }
}

void Tween::apply(float e) {
  switch (kind_) {
    case Kind::Move: static_cast<GameObject*>(target_)->transform().set_position(lerp(from_, to_, e)); break;
    case Kind::LocalMoveY: {
      Transform& tr = static_cast<GameObject*>(target_)->transform();
      // The position is read afresh each frame and only y replaced, so x and z stay free for other
      // code to change.
      Vec3 p = tr.local_position();
      p.y = lerp(from_.x, to_.x, e);
      tr.set_local_position(p);
      break;
    }
    case Kind::Scale: static_cast<GameObject*>(target_)->transform().set_local_scale(lerp(from_, to_, e)); break;
    case Kind::RotateShortest:
      static_cast<GameObject*>(target_)->transform().set_local_rotation(slerp(from_rotation_, to_rotation_, e));
      break;
    // Interpolates the angles themselves, so (15, 0, 0) to (15, 360, 0) makes a whole turn.
    case Kind::RotateFullTurn: static_cast<GameObject*>(target_)->transform().set_local_euler(lerp(from_, to_, e)); break;
    case Kind::Fade: static_cast<Graphic*>(target_)->set_alpha(lerp(from_.x, to_.x, e)); break;
    case Kind::Value: set_(lerp(from_.x, to_.x, e)); break;
  }
}

// Expects a blank tween from the free list, as release() and clear() leave it, so only the
// identity, duration and links are set here. A negative duration becomes 0, which finishes on the
// first update past the delay.
Tween& TweenManager::add(Object& target, float duration) {
  if (free_.empty()) {
    blocks_.push_back(std::make_unique<Tween[]>(kBlock));
    Tween* block = blocks_.back().get();
    // Pushed backwards so that pop_back() hands out the block from its first element on.
    for (std::size_t i = kBlock; i-- > 0;) free_.push_back(block + i);
  }
  Tween& t = *free_.back();
  free_.pop_back();
  t.target_id_ = target.instance_id();
  t.alive_ = Ref<Object>(&target);
  t.target_ = &target;
  t.duration_ = std::max(0.0f, duration);
  tweens_.push_back(&t);
  const std::size_t slot = id_slot(t.target_id_);
  if (slot >= by_slot_.size()) by_slot_.resize(slot + 1);
  Chain& chain = by_slot_[slot];
  if (chain.first && chain.id != t.target_id_) {
    // A live target's slot held by another id: that target is gone, its tweens not yet let go.
    displaced_.emplace(chain.id, chain.first);
    chain.first = nullptr;
  }
  // The new tween becomes the head, so linking costs the same however many the target has.
  if (chain.first) {
    t.next_same_target_ = chain.first;
    chain.first->prev_same_target_ = &t;
  }
  chain = {t.target_id_, &t};
  return t;
}

// The result points into by_slot_ or displaced_, and add() can resize the former, so use it before
// making another tween.
Tween* const* TweenManager::first_of(uint64_t id) const {
  Tween* const* first = chain_of(id);
  if constexpr (kCheckCaches) {
    // The chain holds exactly the running tweens of the target, in no particular order.
    std::vector<const Tween*> chained, slow;
    for (const Tween* t = first ? *first : nullptr; t; t = t->next_same_target_) chained.push_back(t);
    for (const Tween* t : tweens_)
      if (t->target_id_ == id) slow.push_back(t);
    std::sort(chained.begin(), chained.end());
    std::sort(slow.begin(), slow.end());
    if (chained != slow)
      cache_mismatch("tween lookup", "a target with " + std::to_string(slow.size()) + " tweens has " +
                                         std::to_string(chained.size()) + " in its chain");
  }
  return first;
}

Tween* const* TweenManager::chain_of(uint64_t id) const {
  const std::size_t slot = id_slot(id);
  // Different ids can share a slot over time, so the stored id must match too; otherwise a new
  // object would be given a gone one's tweens.
  if (slot < by_slot_.size() && by_slot_[slot].first && by_slot_[slot].id == id) return &by_slot_[slot].first;
  if (displaced_.empty()) return nullptr;
  auto it = displaced_.find(id);
  return it == displaced_.end() ? nullptr : &it->second;
}

// Unlinks by position: a tween with a predecessor is bypassed, while a head must be replaced in
// its slot or in displaced_. The caller takes it out of tweens_.
void TweenManager::release(Tween& t) {
  if (t.next_same_target_) t.next_same_target_->prev_same_target_ = t.prev_same_target_;
  if (t.prev_same_target_) {
    t.prev_same_target_->next_same_target_ = t.next_same_target_;
  } else if (const std::size_t slot = id_slot(t.target_id_); slot < by_slot_.size() && by_slot_[slot].first == &t) {
    by_slot_[slot].first = t.next_same_target_;  // emptied, it stays for the slot's next target
  } else if (auto it = displaced_.find(t.target_id_); it != displaced_.end()) {
    if (t.next_same_target_) it->second = t.next_same_target_;
    else displaced_.erase(it);
  }
  // Must follow the unlinking, since the reset wipes the links and the target id used above.
  t = Tween{};  // lets go of the callbacks and what they hold
  free_.push_back(&t);
}

void TweenManager::clear() {
  // No unlinking one by one: every chain goes at once, and the blocks stay allocated for reuse.
  for (Tween* t : tweens_) *t = Tween{};
  free_.insert(free_.end(), tweens_.begin(), tweens_.end());
  tweens_.clear();
  by_slot_.clear();
  displaced_.clear();
}

Tween& TweenManager::move(GameObject& target, Vec3 to, float duration) {
  Tween& t = add(target, duration);
  t.kind_ = Tween::Kind::Move;
  t.to_ = to;
  return t;
}

Tween& TweenManager::local_move_y(GameObject& target, float to, float duration) {
  Tween& t = add(target, duration);
  t.kind_ = Tween::Kind::LocalMoveY;
  t.to_.x = to;
  return t;
}

Tween& TweenManager::scale(GameObject& target, Vec3 to, float duration) {
  Tween& t = add(target, duration);
  t.kind_ = Tween::Kind::Scale;
  t.to_ = to;
  return t;
}

Tween& TweenManager::rotate(GameObject& target, Vec3 euler_to, float duration, RotateMode mode) {
  Tween& t = add(target, duration);
  if (mode == RotateMode::FullTurn) {
    t.kind_ = Tween::Kind::RotateFullTurn;
    t.to_ = euler_to;
  } else {
    // A quaternion holds only the final orientation, so a turn of 360 degrees would be lost here;
    // FullTurn keeps the raw angles for that.
    t.kind_ = Tween::Kind::RotateShortest;
    t.to_rotation_ = Quat::euler(euler_to);
  }
  return t;
}

Tween& TweenManager::fade(Graphic& target, float alpha_to, float duration) {
  Tween& t = add(target, duration);
  t.kind_ = Tween::Kind::Fade;
  t.to_.x = alpha_to;
  return t;
}

Tween& TweenManager::value(Object& owner, float from, float to, float duration, std::function<void(float)> set) {
  Tween& t = add(owner, duration);
  t.kind_ = Tween::Kind::Value;
  // Set here because capture() reads nothing for this kind.
  t.from_.x = from;
  t.to_.x = to;
  t.set_ = std::move(set);
  return t;
}

// Only marks the tweens, leaving list and chain intact, so a callback may call it while update()
// is walking. Returns how many were newly stopped; a second call at once returns 0.
int TweenManager::kill(const Object& target) {
  Tween* const* first = first_of(target.instance_id());
  if (!first) return 0;
  int n = 0;
  for (Tween* t = *first; t; t = t->next_same_target_)
    if (!t->finished_) {
      t->finished_ = true;
      ++n;
    }
  return n;
}

int TweenManager::count_for(const Object& target) const {
  Tween* const* first = first_of(target.instance_id());
  if (!first) return 0;
  int n = 0;
  // Killed tweens stay chained until the next sweep, so they are skipped here, though size() still
  // includes them.
  for (const Tween* t = *first; t; t = t->next_same_target_)
    if (!t->finished_) ++n;
  return n;
}

void TweenManager::update(float dt) {
  // Tweens made by a callback during this walk start advancing next frame.
  std::size_t end = tweens_.size();
  // Walks by index because a callback that adds a tween may reallocate tweens_; the tweens
  // themselves do not move.
  for (std::size_t i = 0; i < end; ++i) {
    Tween* t = tweens_[i];
    if (t->finished_) continue;
    if (!t->alive()) {
      t->finished_ = true;
      continue;
    }
    t->age_ += dt;
    // Same tolerance as the delayed calls: summed frame times fall a hair short of round values.
    constexpr double kEpsilon = 1e-6;
    // With delay 0.5, duration 0.25 and age 0.6, active is 0.1 and u is 0.4; OutQuad turns that
    // into 0.64 of the way.
    double active = t->age_ - t->delay_;
    if (active < -kEpsilon) continue;
    if (!t->started_) {
      t->started_ = true;
      t->capture();
    }
    // The first test also keeps a zero duration out of the division. Close to the end u snaps to
    // exactly 1, so the goal itself is applied; max() covers an active time slightly below zero
    // that passed the tolerance.
    float u = t->duration_ <= 0 || active >= t->duration_ - kEpsilon
                  ? 1.0f
                  : static_cast<float>(std::max(0.0, active) / t->duration_);
    t->apply(apply_ease(t->ease_, u));
    // Checked again because a value tween's setter has just run and may have killed this tween or
    // ended its target.
    if (t->on_update_ && !t->finished_ && t->alive()) t->on_update_();
    if (u >= 1.0f && !t->finished_) {
      // Marked before the callback, so a kill() or count_for() made inside it no longer counts
      // this tween.
      t->finished_ = true;
      if (t->on_complete_ && t->alive()) t->on_complete_();
    }
  }
  std::size_t kept = 0;
  // Covers the whole list, including tweens added during the walk, and closes the gaps without
  // changing the order. Recycling waits until here so that no callback can be handed a tween the
  // walk still has to visit.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i];
    if (t->finished_) release(*t);
    else tweens_[kept++] = t;
  }
  tweens_.resize(kept);
}

}  // namespace engine
