// The routine scheduler: the only place a routine is resumed. Each routine is hosted by a
// component; its first step runs inside start, later ones at most once a frame, when the wait it
// asked for is over. A routine ends, unresumed, once its host is gone, switched off with its
// object, or (when tied) its owner is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // `frame` and `now` are the engine's frame count and clock at the call.
  RoutineHandle start(Component& host, Routine routine, Object* owner, uint64_t frame, double now);
  // Stops the routine on the host the handle names, whoever asks; a finished one is left be.
  void stop(RoutineHandle handle);
  void stop_all(const Component& host);
  bool running(RoutineHandle handle) const;
  std::size_t count() const;
  // Resumes every routine started before this call whose wait is over; true when any was.
  bool run(uint64_t frame, double now);
  // When the earliest wait is over: the time it was asked at for a routine waiting a frame,
  // infinity when no routine waits.
  double next_resume() const;
  // Ends every routine unresumed.
  void clear();

 private:
  struct Entry;
  using Entries = std::map<uint64_t, std::unique_ptr<Entry>>;
  // Runs one step of the routine and files it for its next one, or frees it once it is over.
  void step(uint64_t id, Entry& e, uint64_t frame, double now);

  Entries routines_;
  uint64_t next_id_ = 1;
};

}  // namespace engine
