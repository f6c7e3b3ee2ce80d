// The mixer on its own, no device: what comes out for given plays, volumes, pitches and pauses.
#include "platform/backends/sdl_gl/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using engine::AudioClip;
using engine::AudioClipRef;
using engine::sdl_gl::Mixer;

namespace {

AudioClipRef constant_clip(std::size_t n, float value, int rate = 44100) {
  auto c = std::make_shared<AudioClip>();
  c->name = "constant";
  c->sample_rate = rate;
  c->samples.assign(n, value);
  return c;
}

AudioClipRef sine_clip(std::size_t n, float amplitude, float hz) {
  auto c = std::make_shared<AudioClip>();
  c->name = "sine";
  c->samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) c->samples[i] = amplitude * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / 44100);
  return c;
}

std::vector<float> pull(Mixer& m, std::size_t frames) {
  std::vector<float> out(frames, 123.0f);  // poison: every sample must be written
  m.mix(out.data(), frames);
  return out;
}

std::size_t sounding(const std::vector<float>& v) {
  return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](float x) { return std::fabs(x) > 1e-6f; }));
}

float peak(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

TEST(Mixer, VolumeScalesAmplitude) {
  for (float volume : {1.0f, 0.5f, 0.25f}) {
    Mixer m;
    m.play(sine_clip(4410, 0.6f, 440), volume, 1);
    EXPECT_NEAR(peak(pull(m, 4410)), 0.6f * volume, 0.01f) << "volume " << volume;
  }
}

TEST(Mixer, TheMasterVolumeScalesWhatIsAlreadySounding) {
  Mixer m;
  m.play(constant_clip(4410, 0.5f), 1, 1);
  EXPECT_NEAR(peak(pull(m, 1000)), 0.5f, 1e-4f);
  m.set_volume(0.5f);
  EXPECT_NEAR(peak(pull(m, 1000)), 0.25f, 1e-4f) << "a voice started at full volume is turned down";
  m.set_volume(0);
  EXPECT_EQ(sounding(pull(m, 1000)), 0u);
  m.set_volume(-1);
  EXPECT_EQ(m.volume(), 0);
  m.set_volume(3);
  EXPECT_NEAR(peak(pull(m, 1000)), 0.5f, 1e-4f) << "past full is full";
}

TEST(Mixer, PitchChangesDurationByResampling) {
  struct Case {
    float pitch;
    int clip_rate;
    std::size_t expected;
  };
  // Pitch 2 halves the time, 0.5 doubles it; a clip at half the output rate lasts twice as long.
  for (Case c : {Case{1, 44100, 1000}, Case{2, 44100, 500}, Case{0.5f, 44100, 1999}, Case{1, 22050, 1999}}) {
    Mixer m(44100);
    m.play(constant_clip(1000, 0.3f, c.clip_rate), 1, c.pitch);
    std::vector<float> out = pull(m, 4000);
    EXPECT_NEAR(static_cast<double>(sounding(out)), static_cast<double>(c.expected), 1.0) << "pitch " << c.pitch << " rate " << c.clip_rate;
    EXPECT_EQ(m.voice_count(), 0u);
  }
}

TEST(Mixer, ResamplingInterpolatesBetweenSamples) {
  auto ramp = std::make_shared<AudioClip>();
  ramp->samples = {0.0f, 0.4f, 0.0f};
  Mixer m;
  m.play(ramp, 1, 0.5f);
  std::vector<float> out = pull(m, 5);
  std::vector<float> want = {0.0f, 0.2f, 0.4f, 0.2f, 0.0f};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(out[i], want[i], 1e-5f) << i;
}

TEST(Mixer, VoicesSumAndLoudSumsBendSoftlyBelowFullScale) {
  Mixer m;
  for (int i = 0; i < 3; ++i) m.play(constant_clip(100, 0.2f), 1, 1);
  EXPECT_NEAR(pull(m, 100)[50], 0.6f, 1e-5f);  // under the knee: untouched
  for (int i = 0; i < 10; ++i) m.play(constant_clip(100, 0.5f), 1, 1);
  float loud = pull(m, 100)[50];
  EXPECT_GT(loud, Mixer::kKnee);
  EXPECT_LE(loud, 1.0f);
  // Past the knee louder input is still louder output, up to full scale: it bends, never folds.
  EXPECT_LT(Mixer::soft_clip(0.9f), Mixer::soft_clip(1.0f));
  EXPECT_LT(Mixer::soft_clip(1.0f), Mixer::soft_clip(1.2f));
  EXPECT_LT(Mixer::soft_clip(1.2f), 1.0f);
  EXPECT_LE(Mixer::soft_clip(50.0f), 1.0f);
  EXPECT_NEAR(Mixer::soft_clip(-2.0f), -Mixer::soft_clip(2.0f), 1e-6f);
}

TEST(Mixer, PauseSilencesKeepsTimeAndDropsNewPlays) {
  Mixer m;
  m.play(constant_clip(1000, 0.5f), 1, 1);
  EXPECT_EQ(sounding(pull(m, 400)), 400u);
  m.set_paused(true);
  m.play(constant_clip(1000, 0.5f), 1, 1);  // started while paused: never heard
  std::vector<float> paused = pull(m, 400);
  EXPECT_EQ(sounding(paused), 0u);
  m.set_paused(false);
  // The first voice went on in silence and has 200 samples left; the second was dropped.
  std::vector<float> after = pull(m, 400);
  EXPECT_EQ(sounding(after), 200u);
  EXPECT_NEAR(after[0], 0.5f, 1e-6f);
}

TEST(Mixer, VoiceBudgetDropsTheOldest) {
  Mixer m(44100, 4);
  m.play(constant_clip(1000, 0.9f), 1, 1);
  for (int i = 0; i < 4; ++i) m.play(constant_clip(1000, 0.1f), 1, 1);
  EXPECT_EQ(m.voice_count(), 4u);
  EXPECT_NEAR(pull(m, 10)[0], 0.4f, 1e-5f);  // the loud first voice is the one that went
}

TEST(Mixer, IgnoresPlaysThatCannotSound) {
  Mixer m;
  m.play(nullptr, 1, 1);
  m.play(constant_clip(0, 0.5f), 1, 1);
  m.play(constant_clip(100, 0.5f), 1, 0);
  m.play(constant_clip(100, 0.5f), 0, 1);
  EXPECT_EQ(m.voice_count(), 0u);
  EXPECT_EQ(sounding(pull(m, 100)), 0u);
}

}  // namespace
