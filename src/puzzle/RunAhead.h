// Runs the trials of a one-at-a-time search ahead of time on several threads and hands them back
// in the order they were made, so the search ends exactly where it ends on one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "util/Threads.h"

namespace puzzle {

// What the search makes of a trial, in order.
enum class Verdict {
  Drop,  // turned down: the state is as before, so the trials made after it still stand
  Keep,  // taken: the state moved on; the trials made after it are thrown away
  Stop,  // the search is over
};

// A search that tries one change at a time, keeps some and turns most down, spends nearly all of
// its time judging trials. While the trials are turned down the state stays the same, so the next
// ones can be drawn already and judged at once; a trial that is kept makes the ones drawn after it
// worthless, and they are thrown away. run_ahead drives such a search with its three parts:
//   produce(Job&) -> bool    on this thread: draws the next trial into the job as if every trial
//                            before it were turned down; false when there are none left.
//   judge(Job&, Context&)    on any thread: the costly part, with that thread's own work space.
//   commit(Job&) -> Verdict  on this thread, each judged trial in the order made. On Keep it
//                            resets what produce draws from to the state right after that trial.
// With threads <= 1 (or a build without threads) every trial is judged here, in turn.
// The first warm_up trials are judged on this thread alone.
template <class Job, class Context, class Produce, class Judge, class Commit>
void run_ahead(int threads, std::uint64_t warm_up, Produce&& produce, Judge&& judge, Commit&& commit);

namespace run_ahead_detail {

// A short wait in a spinning loop that leaves the core to its sibling.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

template <class Job>
struct Slot {
  Job job;
  // seq + 1 of the last trial in this slot whose judging has finished (trials are numbered from 0).
  std::atomic<std::uint64_t> judged{0};
  // This thread only: a trial thrown away while a helper may still be judging it; the slot is
  // reused only once that is over.
  bool abandoned = false;
  std::uint64_t seq = 0;
};

}  // namespace run_ahead_detail

template <class Job, class Context, class Produce, class Judge, class Commit>
void run_ahead(int threads, std::uint64_t warm_up, Produce&& produce, Judge&& judge, Commit&& commit) {
  using run_ahead_detail::relax;
  using Slot = run_ahead_detail::Slot<Job>;
  if (!util::kHaveThreads || threads < 1) threads = 1;
  // How many trials may be in flight, and slots for twice that: a trial thrown away while a
  // helper is still judging it then holds up no slot the next trials need.
  const std::uint64_t depth = threads == 1 ? 1 : std::uint64_t(threads) * 2;
  const std::uint64_t ring = depth * 2;
  std::unique_ptr<Slot[]> slots(new Slot[ring]);
  auto slot = [&](std::uint64_t seq) -> Slot& { return slots[seq % ring]; };
  // Trials [front, made) are in the window; those below `taken` have been picked up for judging.
  std::atomic<std::uint64_t> made{0}, taken{0};
  std::atomic<bool> over{false};
  std::uint64_t front = 0;

  // Picks up the oldest trial no one has taken and judges it; false when there is none.
  auto judge_one = [&](Context& context) {
    std::uint64_t seq = taken.load(std::memory_order_acquire);
    if (seq >= made.load(std::memory_order_acquire)) return false;
    if (!taken.compare_exchange_weak(seq, seq + 1, std::memory_order_acq_rel)) return false;
    Slot& s = slot(seq);
    judge(s.job, context);
    s.judged.store(seq + 1, std::memory_order_release);
    return true;
  };

  auto help = [&] {
    Context context;
    int idle = 0;
    while (!over.load(std::memory_order_acquire)) {
      if (judge_one(context)) idle = 0;
      else if (++idle < 2000) relax();
      else std::this_thread::yield();
    }
  };
  // The helpers start only once the search has shown it is a long one: a quick search would
  // spend longer starting threads than judging. This thread starts one, and that one the rest.
  std::thread first_helper;
  struct Joiner {
    std::atomic<bool>& over;
    std::thread& first;
    ~Joiner() {
      over.store(true, std::memory_order_release);
      if (first.joinable()) first.join();
    }
  } joiner{over, first_helper};
  auto start_helpers = [&] {
    first_helper = std::thread([&] {
      std::vector<std::thread> others;
      for (int i = 2; i < threads; ++i) others.emplace_back(help);
      help();
      for (std::thread& t : others) t.join();
    });
  };

  Context context;
  bool exhausted = false;
  for (;;) {
    if (threads > 1 && !first_helper.joinable() && made.load(std::memory_order_relaxed) >= warm_up) start_helpers();
    // Alone, this thread draws no trial before it needs it: one drawn ahead is only thrown away
    // when a trial before it is kept.
    const std::uint64_t in_flight = first_helper.joinable() ? depth : 1;
    while (!exhausted && made.load(std::memory_order_relaxed) - front < in_flight) {
      const std::uint64_t seq = made.load(std::memory_order_relaxed);
      // The verdict on the oldest comes first: a kept trial makes the ones still to be drawn
      // moot, and the window is topped up again after it.
      if (seq > front && slot(front).judged.load(std::memory_order_acquire) == front + 1) break;
      Slot& s = slot(seq);
      if (s.abandoned) {
        while (s.judged.load(std::memory_order_acquire) != s.seq + 1) relax();
        s.abandoned = false;
      }
      if (!produce(s.job)) {
        exhausted = true;
        break;
      }
      s.seq = seq;
      made.store(seq + 1, std::memory_order_release);
    }
    if (front == made.load(std::memory_order_relaxed)) return;
    Slot& s = slot(front);
    // The oldest trial, judged here when no helper has taken it yet; while a helper judges it,
    // this thread judges the ones behind it.
    while (s.judged.load(std::memory_order_acquire) != front + 1) {
      if (!judge_one(context)) relax();
    }
    switch (commit(s.job)) {
      case Verdict::Drop:
        ++front;
        break;
      case Verdict::Keep: {
        ++front;
        // Nothing made so far is picked up any more; what helpers already took may still be
        // running, and its slot waits for it.
        const std::uint64_t end = made.load(std::memory_order_relaxed);
        const std::uint64_t picked = taken.exchange(end, std::memory_order_acq_rel);
        for (std::uint64_t seq = front; seq < picked; ++seq) {
          Slot& stale = slot(seq);
          if (stale.judged.load(std::memory_order_acquire) != seq + 1) stale.abandoned = true;
        }
        front = end;
        exhausted = false;
        break;
      }
      case Verdict::Stop:
        return;
    }
  }
}

}  // namespace puzzle
