// Recording and forwarding of sound plays and haptic pulses.
#include "platform/Audio.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

void AudioSystem::play(const AudioClipRef& clip, float volume, float pitch, double time) {
  if (!clip) return;
  // The play's own volume is not looked at: at 0 it still counts as audible.
  const bool audible = !paused_ && volume_ > 0;
  plays_.add({clip->name, volume, pitch, time, audible});
  if (audible) ++audible_;
  // Inaudible plays are sent too; the device is told of pause and master volume separately.
  if (device_) device_->play(clip, volume, pitch);
}

void AudioSystem::set_paused(bool p) {
  paused_ = p;
  if (device_) device_->set_paused(p);
}

void AudioSystem::set_volume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (device_) device_->set_volume(volume_);
}

void AudioSystem::set_device(AudioDevice* d) {
  device_ = d;
  if (!device_) return;
  // A device attached mid-run missed earlier changes, so it gets the current state.
  device_->set_paused(paused_);
  device_->set_volume(volume_);
}

void AudioSource::play_one_shot(const AudioClipRef& clip) {
  Engine& e = engine();
  e.audio().play(clip, volume, pitch, e.time());
}

void Haptics::impact(HapticKind kind, double time) {
  // Unlike a muted sound, a pulse while switched off is not even recorded.
  if (!active_) return;
  pulses_.add({kind, time});
  if (device_) device_->pulse(kind);
}

}  // namespace engine
