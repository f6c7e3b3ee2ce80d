// Trials judged ahead on several threads change nothing: a toy search with the generator's shape
// (one stream of draws, a state that moves only when a trial is kept, judging that finishes out
// of order) ends exactly as its plain one-at-a-time loop does, for any number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include "puzzle/Random.h"
#include "puzzle/RunAhead.h"

namespace {

// The state is a number; a trial draws a few numbers (how many depends on the state, as a
// change to a board depends on the board) and is kept when they bring the state to a multiple
// of 5. Each kept trial is recorded as (its number in the stream of trials, the new state).
struct Kept {
  int trial;
  int state;
  friend bool operator==(const Kept&, const Kept&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Kept& k) { return os << "trial " << k.trial << " -> " << k.state; }
};

constexpr int kTrials = 600;

int draw_change(int state, puzzle::Random& rng) {
  int sum = 0;
  for (int i = 0; i <= state % 3; ++i) sum += rng.below(7);
  return sum;
}

bool keeps(int state, int change) { return change > 0 && (state + change) % 5 == 0; }

std::vector<Kept> plain_loop(std::uint64_t seed) {
  puzzle::Random rng(seed);
  int state = 1;
  std::vector<Kept> kept;
  for (int trial = 0; trial < kTrials; ++trial) {
    const int change = draw_change(state, rng);
    if (!keeps(state, change)) continue;
    state += change;
    kept.push_back({trial, state});
    if (state > 300) break;
  }
  return kept;
}

struct Job {
  int trial = 0;
  int kept_before = 0;  // trials kept when this one was drawn
  int state = 0;  // the state it was drawn from
  int change = 0;
  std::uint64_t draws = 0;
  bool kept = false;
};
struct NoContext {};

struct Outcome {
  std::vector<Kept> kept;
  int judged_keepers = 0;  // trials judged worth keeping, including those thrown away
  int stale = 0;  // trials handed back although drawn before the last kept one
};

Outcome ahead(std::uint64_t seed, int threads) {
  puzzle::Random rng(seed), at_last_kept(seed);
  int state = 1, next = 0;
  Outcome run;
  std::atomic<int> keepers{0};
  auto produce = [&](Job& job) {
    if (next == kTrials) return false;
    job.trial = next++;
    job.kept_before = int(run.kept.size());
    job.state = state;
    job.change = draw_change(state, rng);
    job.draws = rng.draws();
    return true;
  };
  // The helpers must really judge ahead for this to show anything, also on a loaded machine where
  // they may not get a core for a while: this thread, having judged a trial, waits until the
  // helpers have judged as many, so it cannot run the whole search alone. The waits of one run
  // are bounded, for the trials at the end that no helper can take.
  const std::thread::id driver = std::this_thread::get_id();
  std::atomic<int> by_driver{0}, by_helpers{0};
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  auto judge = [&](Job& job, NoContext&) {
    // Early trials take longest, so later ones are often judged first.
    std::this_thread::sleep_for(std::chrono::microseconds(job.trial % 4 == 0 ? 300 : 20));
    if (std::this_thread::get_id() != driver) {
      ++by_helpers;
    } else if (threads > 1 && util::kHaveThreads) {
      const int mine = ++by_driver;
      while (by_helpers.load() < mine && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    }
    job.kept = keeps(job.state, job.change);
    if (job.kept) ++keepers;
  };
  auto commit = [&](Job& job) {
    // Drawn from a state that has moved on since: the driver should have thrown it away.
    if (job.kept_before != int(run.kept.size())) return ++run.stale, puzzle::Verdict::Stop;
    if (!job.kept) return puzzle::Verdict::Drop;
    at_last_kept.skip(job.draws - at_last_kept.draws());
    rng = at_last_kept;
    next = job.trial + 1;
    state += job.change;
    run.kept.push_back({job.trial, state});
    return state > 300 ? puzzle::Verdict::Stop : puzzle::Verdict::Keep;
  };
  puzzle::run_ahead<Job, NoContext>(threads, 0, produce, judge, commit);
  run.judged_keepers = keepers.load();
  return run;
}

TEST(RunAhead, EndsAsTheOneAtATimeLoopForAnyNumberOfThreads) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const std::vector<Kept> expected = plain_loop(seed);
    ASSERT_GT(expected.size(), 20u) << "the toy search should keep trials often";
    for (int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads");
      const Outcome run = ahead(seed, threads);
      EXPECT_EQ(run.stale, 0);
      EXPECT_EQ(run.kept, expected);
      // With helpers, keepers drawn after a kept trial were judged too and had to be thrown
      // away; keeping one of them would have shown above as a different record.
      if (threads > 1 && util::kHaveThreads) EXPECT_GT(run.judged_keepers, int(expected.size()));
      else EXPECT_EQ(run.judged_keepers, int(expected.size()));
    }
  }
}

TEST(RunAhead, ASearchWithNoTrialsOrThatStopsAtOnceEnds) {
  for (int threads : {1, 4}) {
    int judged = 0, committed = 0;
    puzzle::run_ahead<Job, NoContext>(
        threads, 0, [](Job&) { return false; }, [&](Job&, NoContext&) { ++judged; },
        [&](Job&) { return ++committed, puzzle::Verdict::Drop; });
    EXPECT_EQ(judged, 0);
    EXPECT_EQ(committed, 0);
    int made = 0;
    puzzle::run_ahead<Job, NoContext>(
        threads, 0, [&](Job& job) { return job.trial = made++, made <= 50; }, [](Job&, NoContext&) {},
        [&](Job& job) {
          ++committed;
          return job.trial == 0 ? puzzle::Verdict::Stop : puzzle::Verdict::Drop;
        });
    EXPECT_EQ(committed, 1);
  }
}

}  // namespace
