// Two kinds of events. Action: a code-level multicast list (subscribers run in subscription order;
// raising takes a snapshot, so a subscriber added while raising runs next time). WiredEvent: the
// listeners a scene builder wires up (a target and a call, with any fixed argument bound in), to
// which code may add more; a listener whose target is gone is skipped.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace engine {

class Action {
 public:
  using Fn = std::function<void()>;
  void subscribe(Fn fn) { subs_.push_back(std::move(fn)); }
  Action& operator+=(Fn fn) { subscribe(std::move(fn)); return *this; }
  bool has_subscribers() const { return !subs_.empty(); }
  std::size_t size() const { return subs_.size(); }
  void clear() { subs_.clear(); }
  // Raised only when someone listens, as callers expect of a null-checked event.
  void raise() const {
    if (subs_.empty()) return;
    auto snapshot = subs_;
    for (auto& fn : snapshot) fn();
  }

 private:
  std::vector<Fn> subs_;
};

class WiredEvent {
 public:
  struct Listener {
    Ref<Object> target;  // empty target: a code listener that lives as long as the event
    bool has_target = false;
    std::string label;   // "Object.Operation", for the scene dump and debugging
    std::function<void()> call;
  };
  void add(std::function<void()> call, std::string label = {}) {
    listeners_.push_back({Ref<Object>{}, false, std::move(label), std::move(call)});
  }
  void add(Object& target, std::function<void()> call, std::string label = {}) {
    listeners_.push_back({Ref<Object>(&target), true, std::move(label), std::move(call)});
  }
  void invoke() const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
      if (l.has_target && !l.target) continue;
      l.call();
    }
  }
  const std::vector<Listener>& listeners() const { return listeners_; }
  std::size_t size() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
