// The mixer: linear-interpolation resampling per voice, a plain sum, the master volume, then a
// soft knee.
#include "Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl_gl {

// Each play() queues a voice with a fixed step through its clip; mix() adds the voices into a
// cleared buffer, advances them and drops those past their last sample. Positions persist between
// calls, so a clip carries on across buffers.
Mixer::Mixer(int output_rate, std::size_t max_voices)
    : rate_(output_rate > 0 ? output_rate : 44100), max_voices_(std::max<std::size_t>(1, max_voices)) {}

void Mixer::play(const AudioClipRef& clip, float volume, float pitch) {
  if (paused_ || !clip || clip->samples.empty() || clip->sample_rate <= 0) return;
  // Negated comparisons refuse NaN as well as zero and negative values.
  if (!(pitch > 0) || !(volume > 0)) return;
  // A burst of pops can outrun the voice budget; the oldest voice is the one least missed.
  if (voices_.size() >= max_voices_) voices_.erase(voices_.begin());
  // A 22050 Hz clip at pitch 2 on 44100 Hz output steps 2 * 22050 / 44100 = 1.
  voices_.push_back({clip, 0.0, static_cast<double>(pitch) * clip->sample_rate / rate_, volume});
}

float Mixer::soft_clip(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  float over = (a - kKnee) / (1 - kKnee);
  // The curve leaves the knee at slope 1, so there is no kink; input 1 gives about 0.95.
  float y = kKnee + (1 - kKnee) * std::tanh(over);
  return x < 0 ? -y : y;
}

void Mixer::mix(float* out, std::size_t frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples;
    const double last = static_cast<double>(s.size() - 1);
    for (std::size_t i = 0; i < frames && v.position <= last; ++i) {
      if (!paused_) {
        auto k = static_cast<std::size_t>(v.position);
        float frac = static_cast<float>(v.position - static_cast<double>(k));
        float a = s[k];
        float b = k + 1 < s.size() ? s[k + 1] : 0.0f;
        out[i] += v.volume * (a + (b - a) * frac);
      }
      v.position += v.step;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position > static_cast<double>(v.clip->samples.size() - 1); }),
                voices_.end());
  if (paused_) return;
  // Volume applies before the knee, so turning it down also lessens the bending.
  for (std::size_t i = 0; i < frames; ++i) out[i] = soft_clip(volume_ * out[i]);
}

}  // namespace engine::sdl_gl
