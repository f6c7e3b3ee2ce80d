// Synthesis of the sound effects. Each is built from a few oscillators or a plucked delay
// line, shaped by envelopes that start and end at silence, so none of them clicks.
#include "scenes/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace scenes {
namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

std::vector<float> silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f); }
float time_of(std::size_t i) { return static_cast<float>(i) / kRate; }

// Short fades at both ends and a peak level: the last step for every sound.
engine::AudioClipRef finish(const char* name, std::vector<float> s, float peak_level) {
  const std::size_t fade_in = kRate / 500, fade_out = kRate / 50;  // 2 ms, 20 ms
  for (std::size_t i = 0; i < s.size(); ++i) {
    float g = 1;
    if (i < fade_in) g = static_cast<float>(i) / fade_in;
    if (i + fade_out > s.size()) g = std::min(g, static_cast<float>(s.size() - i - 1) / fade_out);
    s[i] *= g;
  }
  float peak = 0;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  if (peak > 0)
    for (float& x : s) x *= peak_level / peak;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sample_rate = kRate;
  clip->samples = std::move(s);
  return clip;
}

// A little deterministic noise, so the sounds are the same on every run.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

// Stretch: a rubbery twang. A bright tone whose pitch climbs and wobbles like a band under the
// finger, losing its wobble as it settles.
std::vector<float> stretch() {
  auto s = silence(0.42f);
  const float T = time_of(s.size());
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = time_of(i), u = t / T;
    float f = 150.0f * std::pow(2.2f, u) * (1 + 0.05f * std::sin(kTwoPi * 17 * t) * (1 - u));
    phase += kTwoPi * f / kRate;
    float tone = std::sin(phase) + 0.45f * std::sin(2 * phase + 0.3f) + 0.2f * std::sin(3 * phase + 0.7f);
    float env = std::min(1.0f, t / 0.012f) * std::exp(-t * 4.5f);
    s[i] = tone * env;
  }
  return s;
}

// Release: a soft pluck. A plucked delay line (noise that rings at the loop's pitch and loses its
// highs at every pass) after a short, low-passed snap.
std::vector<float> release() {
  auto s = silence(0.28f);
  Noise noise;
  const std::size_t period = kRate / 196;  // G3
  std::vector<float> line(period);
  float lp = 0;
  for (float& x : line) {
    lp += 0.12f * (noise.next() - lp);  // a rounder excitation than raw noise: a thumb, not a pick
    x = lp;
  }
  std::size_t at = 0;
  float snap_lp = 0, body = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = time_of(i);
    std::size_t next = (at + 1) % period;
    // Reading the string through a gentle low-pass keeps the pluck soft and round.
    body += 0.1f * (line[at] - body);
    float out = body;
    line[at] = 0.496f * (line[at] + line[next]);
    at = next;
    snap_lp += 0.25f * (noise.next() - snap_lp);
    float snap = snap_lp * std::exp(-t * 400);
    float attack = std::min(1.0f, t / 0.003f);
    s[i] = attack * (out * std::exp(-t * 9) + 0.6f * snap);
  }
  return s;
}

// Pop: a tiny bubble. A sine that sweeps up fast as it dies, which is what a bursting bubble
// sounds like; the game plays it pitched higher with each pop of a wave.
std::vector<float> pop() {
  auto s = silence(0.09f);
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = time_of(i);
    float f = 700.0f + 1500.0f * (1 - std::exp(-t * 45));
    phase += kTwoPi * f / kRate;
    float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 55);
    s[i] = std::sin(phase) * env;
  }
  return s;
}

// Win: a bright arpeggio, C E G C, each note a small bell (a sine with a quiet inharmonic partial
// and an octave) ringing into the next.
std::vector<float> win() {
  auto s = silence(1.1f);
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int n = 0; n < 4; ++n) {
    float start = 0.11f * static_cast<float>(n);
    float decay = n == 3 ? 3.2f : 6.0f;  // the last note rings on
    for (std::size_t i = static_cast<std::size_t>(start * kRate); i < s.size(); ++i) {
      float t = time_of(i) - start;
      float f = notes[n];
      float bell = std::sin(kTwoPi * f * t) + 0.35f * std::sin(kTwoPi * 2 * f * t) * std::exp(-t * 6) +
                   0.12f * std::sin(kTwoPi * 2.76f * f * t) * std::exp(-t * 14);
      float env = std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
      s[i] += 0.5f * bell * env;
    }
  }
  return s;
}

// Celebration: a quick shimmer, a run of high bells rising over a third of a second. A boss win
// has a low, full chord under a slower run instead.
std::vector<float> celebrate(bool boss) {
  auto s = silence(0.6f);
  const float regular[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f, 2637.0f};
  const float bosses[] = {392.0f, 493.88f, 587.33f, 783.99f, 987.77f};
  const float* notes = boss ? bosses : regular;
  const float step = boss ? 0.07f : 0.05f;
  for (int n = 0; n < 5; ++n) {
    const float start = step * static_cast<float>(n);
    for (std::size_t i = static_cast<std::size_t>(start * kRate); i < s.size(); ++i) {
      float t = time_of(i) - start, f = notes[n];
      float bell = std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 3.01f * f * t) * std::exp(-t * 20);
      s[i] += 0.4f * bell * std::min(1.0f, t / 0.003f) * std::exp(-t * 9);
    }
  }
  if (boss)
    for (std::size_t i = 0; i < s.size(); ++i) {
      float t = time_of(i);
      float chord = std::sin(kTwoPi * 98.0f * t) + 0.6f * std::sin(kTwoPi * 146.83f * t) + 0.4f * std::sin(kTwoPi * 196.0f * t);
      s[i] += 0.35f * chord * std::min(1.0f, t / 0.02f) * std::exp(-t * 4);
    }
  return s;
}

}  // namespace

SoundSet make_sounds() {
  SoundSet s;
  s.stretch = finish("rubber_stretch", stretch(), 0.7f);
  s.release = finish("rubber_release", release(), 0.6f);
  s.pop = finish("pop", pop(), 0.55f);
  s.win = finish("win", win(), 0.75f);
  s.celebrate = finish("celebrate", celebrate(false), 0.6f);
  s.celebrate_boss = finish("celebrate_boss", celebrate(true), 0.7f);
  return s;
}

const SoundSet& sounds() {
  static const SoundSet set = make_sounds();
  return set;
}

}  // namespace scenes
