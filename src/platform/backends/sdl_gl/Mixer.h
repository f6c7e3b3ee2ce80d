// The sound mixer behind the window's audio device: many one-shot voices summed into a mono
// stream, each with its own volume and pitch. Pure code, so tests can pull samples from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Audio.h"

namespace engine::sdl_gl {

class Mixer {
 public:
  explicit Mixer(int output_rate = 44100, std::size_t max_voices = 48);

  // Starts a clip. Pitch 2 plays it an octave up in half the time. While paused the play is
  // dropped: the engine's pause means "nothing heard", and a sound that was meant for a silent
  // moment should not pop up later.
  void play(const AudioClipRef& clip, float volume, float pitch);
  // Paused output is silence. Voices already sounding keep their place in time, so they end when
  // they would have ended, and unpausing never brings back a burst of stale sounds.
  void set_paused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  // Scales the whole output, voices already sounding included, so a slider is heard as it moves.
  void set_volume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
  float volume() const { return volume_; }

  // Writes `frames` mono samples.
  void mix(float* out, std::size_t frames);

  std::size_t voice_count() const { return voices_.size(); }
  int output_rate() const { return rate_; }

  // Loud sums bend smoothly towards ±1 instead of wrapping or cutting hard; below the knee the
  // signal passes untouched.
  static float soft_clip(float x);
  static constexpr float kKnee = 0.8f;

 private:
  struct Voice {
    AudioClipRef clip;
    double position;  // in clip samples
    double step;      // clip samples per output sample
    float volume;
  };
  int rate_;
  std::size_t max_voices_;
  bool paused_ = false;
  float volume_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace engine::sdl_gl
