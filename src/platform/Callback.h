// A callable with no arguments kept in place when it is small, like a tween's callbacks: a wave
// over a whole board makes hundreds of them in one frame, and each would otherwise be allocated.
// Move-only; a callable too large (or too aligned) for the room is kept on the heap.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class Callback {
 public:
  Callback() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback>>>
  Callback(F&& fn) {  // NOLINT: made from any callable, as std::function is
    using Fn = std::decay_t<F>;
    if constexpr (fits<Fn>()) {
      ::new (static_cast<void*>(room_)) Fn(std::forward<F>(fn));
      ops_ = &kept_here<Fn>;
    } else {
      ::new (static_cast<void*>(room_)) Fn*(new Fn(std::forward<F>(fn)));
      ops_ = &kept_on_heap<Fn>;
    }
  }
  Callback(Callback&& o) noexcept { take(o); }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() { ops_->call(room_); }
  void reset() {
    if (ops_) ops_->destroy(room_);
    ops_ = nullptr;
  }

 private:
  static constexpr std::size_t kRoom = 64;
  struct Ops {
    void (*call)(void*);
    void (*move)(void* from, void* to);  // leaves `from` destroyed
    void (*destroy)(void*);
  };
  template <class Fn>
  static constexpr bool fits() {
    return sizeof(Fn) <= kRoom && alignof(Fn) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<Fn>;
  }
  template <class Fn>
  static constexpr Ops kept_here = {
      [](void* p) { (*static_cast<Fn*>(p))(); },
      [](void* from, void* to) {
        ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
        static_cast<Fn*>(from)->~Fn();
      },
      [](void* p) { static_cast<Fn*>(p)->~Fn(); }};
  template <class Fn>
  static constexpr Ops kept_on_heap = {
      [](void* p) { (**static_cast<Fn**>(p))(); },
      [](void* from, void* to) { ::new (to) Fn*(*static_cast<Fn**>(from)); },
      [](void* p) { delete *static_cast<Fn**>(p); }};

  void take(Callback& o) noexcept {
    if (o.ops_) o.ops_->move(o.room_, room_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  const Ops* ops_ = nullptr;
  alignas(std::max_align_t) unsigned char room_[kRoom];
};

}  // namespace engine
