// The walkthrough's own multicast lists. A call is known by its target and its operation, so a
// part can take back exactly the call it added (the distance check leaves the per-frame list that
// way); the function is only what runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

template <class... Args>
class ActionList {
 public:
  using Fn = std::function<void(Args...)>;

  // `target` is the identity Remove compares (a component, or a record inside one); `owner` is the
  // component whose end retires the call, since nothing may run on a destroyed component.
  void Add(const void* target, std::string operation, Fn fn, engine::Object* owner = nullptr) {
    calls_.push_back({target, std::move(operation), engine::Ref<engine::Object>(owner), owner != nullptr, std::move(fn)});
  }
  void Add(engine::Object& target, std::string operation, Fn fn) {
    Add(&target, std::move(operation), std::move(fn), &target);
  }

  // Takes out the last call equal to (target, operation); false when there was none.
  bool Remove(const void* target, std::string_view operation) {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
      if (it->target == target && it->operation == operation) {
        calls_.erase(std::next(it).base());
        return true;
      }
    return false;
  }

  // Runs the calls held when the invocation began: whatever a call adds or removes counts from the
  // next invocation on.
  void Invoke(Args... args) const {
    if (calls_.empty()) return;
    auto snapshot = calls_;
    for (auto& c : snapshot) {
      if (c.has_owner && !c.owner) continue;
      c.fn(args...);
    }
  }

  bool HasCalls() const { return !calls_.empty(); }
  std::size_t Count() const { return calls_.size(); }
  // How many calls equal (target, operation) the list holds.
  std::size_t Count(const void* target, std::string_view operation) const {
    std::size_t n = 0;
    for (auto& c : calls_)
      if (c.target == target && c.operation == operation) ++n;
    return n;
  }

 private:
  struct Call {
    const void* target;
    std::string operation;
    engine::Ref<engine::Object> owner;
    bool has_owner;
    Fn fn;
  };
  std::vector<Call> calls_;
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
