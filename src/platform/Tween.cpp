// Tween bookkeeping: start delays, captured start values, easing, completion and silent ends.
#include "platform/Tween.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/UI.h"

namespace engine {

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

Tween& TweenManager::add(Object& target, float duration) {
  auto t = std::make_unique<Tween>();
  t->target_id_ = target.instance_id();
  t->alive_ = Ref<Object>(&target);
  t->duration_ = std::max(0.0f, duration);
  Tween& ref = *t;
  tweens_.push_back(std::move(t));
  by_target_[ref.target_id_].push_back(&ref);
  return ref;
}

Tween& TweenManager::move(GameObject& target, Vec3 to, float duration) {
  Tween& t = add(target, duration);
  auto from = std::make_shared<Vec3>();
  GameObject* g = &target;
  t.capture_ = [from, g] { *from = g->transform().position(); };
  t.apply_ = [from, g, to](float e) { g->transform().set_position(lerp(*from, to, e)); };
  return t;
}

Tween& TweenManager::local_move_y(GameObject& target, float to, float duration) {
  Tween& t = add(target, duration);
  auto from = std::make_shared<float>();
  GameObject* g = &target;
  t.capture_ = [from, g] { *from = g->transform().local_position().y; };
  t.apply_ = [from, g, to](float e) {
    Vec3 p = g->transform().local_position();
    p.y = lerp(*from, to, e);
    g->transform().set_local_position(p);
  };
  return t;
}

Tween& TweenManager::scale(GameObject& target, Vec3 to, float duration) {
  Tween& t = add(target, duration);
  auto from = std::make_shared<Vec3>();
  GameObject* g = &target;
  t.capture_ = [from, g] { *from = g->transform().local_scale(); };
  t.apply_ = [from, g, to](float e) { g->transform().set_local_scale(lerp(*from, to, e)); };
  return t;
}

Tween& TweenManager::rotate(GameObject& target, Vec3 euler_to, float duration, RotateMode mode) {
  Tween& t = add(target, duration);
  GameObject* g = &target;
  if (mode == RotateMode::FullTurn) {
    // Interpolates the angles themselves, so (15, 0, 0) to (15, 360, 0) makes a whole turn.
    auto from = std::make_shared<Vec3>();
    t.capture_ = [from, g] { *from = g->transform().local_euler(); };
    t.apply_ = [from, g, euler_to](float e) { g->transform().set_local_euler(lerp(*from, euler_to, e)); };
  } else {
    auto from = std::make_shared<Quat>();
    Quat to = Quat::euler(euler_to);
    t.capture_ = [from, g] { *from = g->transform().local_rotation(); };
    t.apply_ = [from, g, to](float e) { g->transform().set_local_rotation(slerp(*from, to, e)); };
  }
  return t;
}

Tween& TweenManager::fade(Graphic& target, float alpha_to, float duration) {
  Tween& t = add(target, duration);
  auto from = std::make_shared<float>();
  Graphic* g = &target;
  t.capture_ = [from, g] { *from = g->alpha(); };
  t.apply_ = [from, g, alpha_to](float e) { g->set_alpha(lerp(*from, alpha_to, e)); };
  return t;
}

Tween& TweenManager::value(Object& owner, float from, float to, float duration, std::function<void(float)> set) {
  Tween& t = add(owner, duration);
  t.apply_ = [from, to, set = std::move(set)](float e) { set(lerp(from, to, e)); };
  return t;
}

int TweenManager::kill(const Object& target) {
  auto it = by_target_.find(target.instance_id());
  if (it == by_target_.end()) return 0;
  int n = 0;
  for (Tween* t : it->second)
    if (!t->finished_) {
      t->finished_ = true;
      ++n;
    }
  return n;
}

int TweenManager::count_for(const Object& target) const {
  auto it = by_target_.find(target.instance_id());
  if (it == by_target_.end()) return 0;
  int n = 0;
  for (const Tween* t : it->second)
    if (!t->finished_) ++n;
  return n;
}

void TweenManager::update(float dt) {
  // Tweens made by a callback during this walk start advancing next frame.
  std::size_t end = tweens_.size();
  for (std::size_t i = 0; i < end; ++i) {
    Tween* t = tweens_[i].get();
    if (t->finished_) continue;
    if (!t->alive()) {
      t->finished_ = true;
      continue;
    }
    t->age_ += dt;
    // Same tolerance as the delayed calls: summed frame times fall a hair short of round values.
    constexpr double kEpsilon = 1e-6;
    double active = t->age_ - t->delay_;
    if (active < -kEpsilon) continue;
    if (!t->started_) {
      t->started_ = true;
      if (t->capture_) t->capture_();
    }
    float u = t->duration_ <= 0 || active >= t->duration_ - kEpsilon
                  ? 1.0f
                  : static_cast<float>(std::max(0.0, active) / t->duration_);
    if (t->apply_) t->apply_(apply_ease(t->ease_, u));
    if (t->on_update_ && !t->finished_ && t->alive()) t->on_update_();
    if (u >= 1.0f && !t->finished_) {
      t->finished_ = true;
      if (t->on_complete_ && t->alive()) t->on_complete_();
    }
  }
  for (auto& t : tweens_) {
    if (!t->finished_) continue;
    auto it = by_target_.find(t->target_id_);
    if (it == by_target_.end()) continue;
    auto& mine = it->second;
    mine.erase(std::remove(mine.begin(), mine.end(), t.get()), mine.end());
    if (mine.empty()) by_target_.erase(it);
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->finished_; }), tweens_.end());
}

}  // namespace engine
