// The queue of calls by name. A call is marked when it has run and dropped after the walk, and
// calls scheduled during a processing wait for the next one.
#include "platform/Calls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/Log.h"
#include "platform/Routine.h"

namespace engine {

void CallQueue::schedule(Component& target, std::string_view name, double now, double delay, double period) {
  if (!target.has_call(name)) {
    // A name no operation answers to is a typo in the code, never a state of play: stop in every
    // build, so a release cannot quietly drop the call that a debug run would have caught.
    log_info("[engine] ERROR: " + std::string(target.type_name()) + " has no operation named \"" + std::string(name) +
             "\" to call by name");
    std::fprintf(stderr, "fatal: unknown call name \"%.*s\"\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  if (delay < 0) delay = 0;
  // A repeating call with no period would run every frame forever; one frame is the floor.
  if (period >= 0 && period < 1e-4) period = 1e-4;
  calls_.push_back({Ref<Component>(&target), std::string(name), now + delay, period, next_seq_++});
}

void CallQueue::cancel(const Component& target, std::string_view name) {
  uint64_t id = target.instance_id();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const PendingCall& c) {
                                return c.target.id() == id && (name.empty() || c.name == name);
                              }),
               calls_.end());
}

bool CallQueue::has_pending(const Component& target, std::string_view name) const {
  for (auto& c : calls_)
    if (!c.spent && c.target.id() == target.instance_id() && (name.empty() || c.name == name)) return true;
  return false;
}

std::size_t CallQueue::pending_count() const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [](const PendingCall& c) { return !c.spent; }));
}

double CallQueue::next_due(double now) const {
  if (!posted_.empty()) return now;
  double next = std::numeric_limits<double>::infinity();
  for (const PendingCall& c : calls_)
    if (!c.spent && c.target) next = std::min(next, c.due);
  return next;
}

bool CallQueue::run(double now) {
  bool ran = false;
  // Calls scheduled during this processing (delay 0 included) wait for the next one.
  uint64_t limit = next_seq_;
  due_.clear();
  for (auto& c : calls_)
    if (c.seq < limit && c.due <= now + kTimeEpsilon) due_.push_back({c.due, c.seq});
  std::sort(due_.begin(), due_.end(), [](auto& a, auto& b) {
    // Same moment: in the order scheduled. The epsilon keeps float noise from reordering them.
    if (std::abs(a.first - b.first) > kTimeEpsilon) return a.first < b.first;
    return a.second < b.second;
  });
  // A call that has run is only marked here and dropped after the walk: a hundred posts checking
  // at once must not shift the list a hundred times.
  const std::size_t count = due_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const uint64_t seq = due_[i].second;
    auto it = std::lower_bound(calls_.begin(), calls_.end(), seq,
                               [](const PendingCall& c, uint64_t s) { return c.seq < s; });
    if (it == calls_.end() || it->seq != seq || it->spent) continue;  // cancelled by an earlier call
    Component* target = it->target.get();
    if (!target || target->destroy_pending()) {
      it->spent = true;
      continue;
    }
    if (it->period >= 0) it->due += it->period;
    else it->spent = true;
    std::string name = it->name;  // the call may cancel, and so free, its own entry
    ran = true;
    target->call_by_name(name);
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const PendingCall& c) { return c.spent || !c.target; }),
               calls_.end());
  if (!posted_.empty()) {
    ran = true;
    auto tasks = std::move(posted_);
    posted_.clear();
    for (auto& t : tasks) t();
  }
  return ran;
}

}  // namespace engine
