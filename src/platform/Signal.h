// The one multicast event of the engine, the game and the walkthrough. Listeners run in the order
// they were added, inside the raise; a raise runs the listeners it began with, so a listener added
// or taken out by a running listener counts from the next raise. A listener tied to an owner (a
// component or a scene object) is dropped once the owner is gone, so no listener guards itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace engine {

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;
  // What a listener acts for and the operation it calls; remove_last matches it.
  struct Key {
    const void* target = nullptr;
    std::string operation;
  };

  // A listener that lives as long as the signal.
  void add(Fn fn, std::string operation = {}) {
    listeners_.push_back({{nullptr, std::move(operation)}, Ref<Object>{}, false, std::move(fn)});
  }
  // A listener that lives as long as `owner`, known by (owner, operation).
  void add(Object& owner, Fn fn, std::string operation = {}) {
    listeners_.push_back({{&owner, std::move(operation)}, Ref<Object>(&owner), true, std::move(fn)});
  }
  // A listener known by `key`, which may stand for something that is not an object (a record inside
  // one); `owner`, when given, is what it dies with.
  void add(Key key, Fn fn, Object* owner) {
    listeners_.push_back({std::move(key), Ref<Object>(owner), owner != nullptr, std::move(fn)});
  }

  // Takes out the last listener known by (target, operation); false when there is none.
  bool remove_last(const void* target, std::string_view operation) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
      if (it->live() && it->key.target == target && it->key.operation == operation) {
        listeners_.erase(std::next(it).base());
        return true;
      }
    return false;
  }

  // Does nothing when no listener is left, so callers need not ask first.
  void raise(Args... args) {
    drop_dead();
    if (listeners_.empty()) return;
    // A copy: the running listeners may change the list, or end the object this signal lives in.
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot)
      if (l.live()) l.fn(args...);
  }

  bool empty() const { return size() == 0; }
  // Live listeners.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Listener& l : listeners_) n += l.live() ? 1 : 0;
    return n;
  }
  // Live listeners known by (target, operation).
  std::size_t count(const void* target, std::string_view operation) const {
    std::size_t n = 0;
    for (const Listener& l : listeners_)
      n += (l.live() && l.key.target == target && l.key.operation == operation) ? 1 : 0;
    return n;
  }

 private:
  struct Listener {
    Key key;
    Ref<Object> owner;
    bool tied;
    Fn fn;
    bool live() const { return !tied || static_cast<bool>(owner); }
  };
  void drop_dead() {
    std::erase_if(listeners_, [](const Listener& l) { return !l.live(); });
  }
  std::vector<Listener> listeners_;
};

}  // namespace engine
