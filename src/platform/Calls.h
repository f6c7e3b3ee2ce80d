// Calls by name: operations a component exposes (see make_calls), scheduled with a delay and an
// optional period on the engine clock. A call with delay 0 runs at the next processing, never
// inside its caller; calls due together run in the order scheduled; pending calls die with their
// target. Tasks posted from other threads' callbacks run on the main thread after the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {

class CallQueue {
 public:
  // A name no operation of the target answers to stops the program (see Calls.cpp).
  void schedule(Component& target, std::string_view name, double now, double delay, double period);
  void cancel(const Component& target, std::string_view name);  // empty name: all of its calls
  bool has_pending(const Component& target, std::string_view name) const;
  std::size_t pending_count() const;
  // Runs fn at the next processing, after the calls due then.
  void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
  // Runs the calls due at `now`, then the posted tasks; true when any of them ran.
  bool run(double now);
  // When the earliest pending call is due: `now` while a task is posted, infinity when nothing is.
  double next_due(double now) const;
  // Drops every pending call (their targets went with the scene); posted tasks stay.
  void clear() { calls_.clear(); }

 private:
  struct PendingCall {
    Ref<Component> target;
    std::string name;
    double due;
    double period;  // < 0: once
    uint64_t seq;
    bool spent = false;  // ran once, or its target is gone: dropped at the end of the processing
  };
  // In the order scheduled, which is also the order of seq: a call is found by halving.
  std::vector<PendingCall> calls_;
  uint64_t next_seq_ = 1;
  std::vector<std::pair<double, uint64_t>> due_;  // kept between processings for its capacity
  std::vector<std::function<void()>> posted_;
};

}  // namespace engine
