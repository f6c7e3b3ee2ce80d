// Synthesis of the four sound effects: short enveloped tones, each with its own character.
#include "scenes/Sounds.h"

#include <cmath>
#include <memory>

namespace scenes {
namespace {
constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

engine::AudioClipRef tone(const char* name, float seconds, float f0, float f1, float decay) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sample_rate = kRate;
  int n = static_cast<int>(seconds * kRate);
  clip->samples.resize(static_cast<std::size_t>(n));
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = f0 + (f1 - f0) * (t / seconds);
    phase += kTwoPi * f / kRate;
    float attack = std::min(1.0f, t / 0.005f);
    float env = attack * std::exp(-t * decay);
    clip->samples[static_cast<std::size_t>(i)] = 0.5f * env * std::sin(phase);
  }
  return clip;
}
}  // namespace

SoundSet make_sounds() {
  SoundSet s;
  s.stretch = tone("rubber_stretch", 0.35f, 180, 420, 8);
  s.release = tone("rubber_release", 0.15f, 520, 300, 25);
  s.pop = tone("pop", 0.08f, 900, 1400, 40);
  s.win = tone("win", 0.9f, 523, 1046, 4);
  return s;
}

}  // namespace scenes
