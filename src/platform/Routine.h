// Resumable routines as C++20 coroutines. This is the only header that includes <coroutine>
// (or, on an older libc++ that has only the Coroutines TS, <experimental/coroutine>).
// A routine is created suspended; Component::start_routine hands it to the engine's scheduler,
// which runs its first step inside that call and resumes it later, once per frame at most.
// Routines never resume one another: only the scheduler resumes.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

enum class WaitKind { None, Frame, Seconds };

// Float clocks drift; whatever is due at t + 0.1 must not slip a frame because six steps of 1/60
// sum to 0.0999999. Calls by name and routines both count a moment this close as reached.
inline constexpr double kTimeEpsilon = 1e-6;

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Frame;
    h.promise().seconds = 0;
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline NextFrame next_frame() { return {}; }
// Game time: resumes in the first later frame at which the engine clock has moved on by `s`.
inline WaitSeconds wait_seconds(double s) { return {s}; }

// Names a started routine and the component that hosts it, so any component can stop it through
// the handle alone; an empty handle names none.
struct RoutineHandle {
  uint64_t id = 0;
  uint64_t host = 0;  // the host's instance id
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
