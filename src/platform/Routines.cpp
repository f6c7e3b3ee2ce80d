// Routine bookkeeping. A routine stopped from inside its own step is only marked, and freed once
// that step has returned; whatever a step starts waits for the next pass.
#include "platform/Routines.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace engine {

struct RoutineScheduler::Entry {
  Ref<Component> host;
  Ref<Object> owner;  // when tied: the routine ends once this is gone
  bool tied = false;
  Routine::Handle handle;
  uint64_t resume_frame = 0;
  double resume_time = 0;
  bool running = false;
  bool stopped = false;
};

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
  for (auto& [id, r] : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
}

void RoutineScheduler::step(uint64_t id, Entry& e, uint64_t frame, double now) {
  e.running = true;
  e.handle.resume();
  e.running = false;
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  if (e.stopped || e.handle.done()) {
    e.handle.destroy();
    routines_.erase(it);
    return;
  }
  auto& p = e.handle.promise();
  e.resume_frame = frame + 1;
  e.resume_time = p.wait == WaitKind::Seconds ? now + p.seconds : now;
}

RoutineHandle RoutineScheduler::start(Component& host, Routine routine, Object* owner, uint64_t frame, double now) {
  if (!routine) return {};
  if (!host.game_object().active_in_hierarchy() || host.destroy_pending()) {
    log_info("[engine] a routine cannot start on " + host.game_object().name + ": its object is switched off");
    return {};
  }
  auto entry = std::make_unique<Entry>();
  entry->host = Ref<Component>(&host);
  entry->owner = Ref<Object>(owner);
  entry->tied = owner != nullptr;
  entry->handle = routine.release();
  Entry& e = *entry;
  const uint64_t id = next_id_++;
  routines_[id] = std::move(entry);
  // The first step runs inside this call.
  step(id, e, frame, now);
  return RoutineHandle{id, host.instance_id()};
}

void RoutineScheduler::stop(RoutineHandle handle) {
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return;
  if (it->second->host.id() != handle.host) {
    // Ids are never reused, so only a handle made up by hand gets here.
    log_info("[engine] ERROR: a routine handle names host " + std::to_string(handle.host) +
             " but its routine is hosted by " + std::to_string(it->second->host.id()) + "; not stopped");
    return;
  }
  Entry* e = it->second.get();
  if (e->running) {
    e->stopped = true;  // destroyed once its current step returns
    return;
  }
  e->handle.destroy();
  routines_.erase(it);
}

void RoutineScheduler::stop_all(const Component& host) {
  std::vector<uint64_t> ids;
  for (auto& [id, e] : routines_)
    if (e->host.id() == host.instance_id()) ids.push_back(id);
  for (uint64_t id : ids) stop(RoutineHandle{id, host.instance_id()});
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  auto it = routines_.find(handle.id);
  // One whose owner is gone is as good as ended, though the scheduler frees it only on its next pass.
  return it != routines_.end() && !it->second->stopped && (!it->second->tied || it->second->owner);
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (auto& [id, e] : routines_)
    if (!e->stopped) ++n;
  return n;
}

double RoutineScheduler::next_resume() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& [id, e] : routines_)
    if (!e->stopped) next = std::min(next, e->resume_time);
  return next;
}

bool RoutineScheduler::run(uint64_t frame, double now) {
  bool resumed = false;
  uint64_t limit = next_id_;
  std::vector<uint64_t> ids;
  for (auto& [id, e] : routines_)
    if (id < limit) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    Entry& e = *it->second;
    Component* host = e.host.get();
    if (!host || host->destroy_pending() || !host->game_object().active_in_hierarchy() || (e.tied && !e.owner)) {
      e.handle.destroy();
      routines_.erase(it);
      continue;
    }
    if (e.stopped || frame < e.resume_frame || now + kTimeEpsilon < e.resume_time) continue;
    resumed = true;
    step(id, e, frame, now);
  }
  return resumed;
}

}  // namespace engine
