// The synthesised sound set: lengths, levels, clean starts and ends, and the character each sound
// is meant to have (measured through zero crossings, a rough pitch).
#include "scenes/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float p = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

// Zero crossings per second over a stretch of samples.
double crossing_rate(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
  int n = 0;
  for (std::size_t i = from + 1; i < to && i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n * static_cast<double>(rate) / static_cast<double>(to - from);
}

TEST(Sounds, EachIsShortMonoAndCleanAtBothEnds) {
  scenes::SoundSet set = scenes::make_sounds();
  struct Case {
    const char* what;
    engine::AudioClipRef clip;
    float min_s, max_s;
  };
  for (const Case& c : {Case{"stretch", set.stretch, 0.2f, 0.6f}, Case{"release", set.release, 0.1f, 0.4f},
                        Case{"pop", set.pop, 0.04f, 0.15f}, Case{"win", set.win, 0.6f, 1.2f}}) {
    ASSERT_TRUE(c.clip) << c.what;
    const auto& s = c.clip->samples;
    EXPECT_EQ(c.clip->sample_rate, 44100) << c.what;
    EXPECT_GE(c.clip->seconds(), c.min_s) << c.what;
    EXPECT_LE(c.clip->seconds(), c.max_s) << c.what;
    float p = peak(s, 0, s.size());
    EXPECT_GT(p, 0.3f) << c.what << " is too quiet";
    EXPECT_LE(p, 0.8f) << c.what << " leaves no headroom for the mixer";
    // A click is a jump at the edges: the first and last millisecond stay near silence.
    EXPECT_LT(peak(s, 0, 20), 0.05f * p) << c.what << " starts with a click";
    EXPECT_LT(peak(s, s.size() - 44, s.size()), 0.05f * p) << c.what << " ends with a click";
    EXPECT_LT(std::fabs(s.back()), 1e-3f) << c.what;
  }
}

TEST(Sounds, EachHasItsOwnCharacter) {
  scenes::SoundSet set = scenes::make_sounds();
  const int rate = 44100;
  auto half = [](const engine::AudioClipRef& c) { return c->samples.size() / 2; };
  // The stretch rises: more crossings in its second half than its first.
  const auto& st = set.stretch->samples;
  EXPECT_GT(crossing_rate(st, half(set.stretch), st.size() - 1000, rate), 1.3 * crossing_rate(st, 0, half(set.stretch), rate));
  // The pop is the brightest, the release the lowest.
  double pop = crossing_rate(set.pop->samples, 0, set.pop->samples.size() / 2, rate);
  double release = crossing_rate(set.release->samples, 2000, set.release->samples.size(), rate);
  double win = crossing_rate(set.win->samples, 0, set.win->samples.size(), rate);
  EXPECT_GT(pop, win);
  EXPECT_GT(win, release);
  EXPECT_GT(pop, 1500);
  // The win chime is the longest, the pop the shortest.
  EXPECT_GT(set.win->seconds(), set.stretch->seconds());
  EXPECT_LT(set.pop->seconds(), set.release->seconds());
  // The win chime keeps ringing after its last note starts (0.33 s) instead of stopping dead.
  std::size_t last_note = static_cast<std::size_t>(0.33 * rate);
  EXPECT_GT(peak(set.win->samples, last_note + rate / 5, last_note + rate / 4), 0.1f);
}

}  // namespace

TEST(Sounds, TheRunsSetIsMadeOnceAndSoundsAsAFreshOne) {
  const scenes::SoundSet& run = scenes::sounds();
  EXPECT_EQ(&run, &scenes::sounds());
  EXPECT_EQ(run.pop, scenes::sounds().pop);
  scenes::SoundSet fresh = scenes::make_sounds();
  for (auto [a, b] : {std::pair{run.stretch, fresh.stretch}, std::pair{run.release, fresh.release},
                      std::pair{run.pop, fresh.pop}, std::pair{run.win, fresh.win}}) {
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, b->name);
    EXPECT_TRUE(a->samples == b->samples) << a->name;
  }
}
