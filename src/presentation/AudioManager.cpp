// Sound effects and their pulses.
#include "presentation/AudioManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "services/PoolManager.h"

namespace taut {

// Each effect goes through PlaySound, which borrows a pooled source, sets its volume and pitch and
// fires the clip once. Haptic pulses are requested separately, so they still go out when no source
// is available. The table maps names to methods, so the delayed reset in PlayPopSound can find
// ResetPopPitch by its string.
const engine::CallTable* AudioManager::call_table() const {
  static const engine::CallTable table = engine::make_calls<AudioManager>(
      {{"PlayWinSound", &AudioManager::PlayWinSound}, {"ResetPopPitch", &AudioManager::ResetPopPitch}});
  return &table;
}

void AudioManager::PlaySound(const engine::AudioClipRef& clip, float volume, float pitch) {
  PoolManager* pools = PoolManager::Instance();
  engine::AudioSource* source =
      pools ? pools->GetObjectFromPool<engine::AudioSource>("AudioSource", std::nullopt, std::nullopt, 2.0f) : nullptr;
  // Pools fill over the first frames; a sound asked for before then is skipped, not an error.
  if (!source) return;
  source->volume = volume;
  source->pitch = pitch;
  source->play_one_shot(clip);
}

void AudioManager::PlayRubberStrechSound() {
  float r = engine().random().range(-0.5f, 0.5f);
  // r spans -0.5 to 0.5, so only the lower bound bites: r = -0.4 gives 0.6, raised to 0.75.
  float pitch = std::clamp(1 + r, 0.75f, 2.0f);
  PlaySound(rubberStrechSound, 0.4f, pitch);
  engine().haptics().impact(engine::HapticKind::Medium, engine().time());
}

void AudioManager::PlayRubberReleaseSound() {
  PlaySound(rubberReleaseSound, 1, 1);
  engine().haptics().impact(engine::HapticKind::Medium, engine().time());
}

void AudioManager::PlayWinSound() { PlaySound(winSound, 1, 1); }

void AudioManager::PlayPopSound() {
  // From the initial 0 the first pop clamps to 1.0; after a reset to 1 it plays at 1.01.
  popPitch = std::clamp(popPitch + 0.01f, 1.0f, 2.0f);
  PlaySound(popSound, 1, popPitch);
  // Dropping the pending reset restarts the half second, so pitch keeps climbing while pops come
  // faster than that.
  cancel_invoke("ResetPopPitch");
  invoke("ResetPopPitch", 0.5f);
  engine().haptics().impact(engine::HapticKind::Light, engine().time());
}

void AudioManager::PlayCelebrationSound(bool boss) {
  PlaySound(boss ? bossCelebrationSound : celebrationSound, 0.8f, 1);
  engine().haptics().impact(boss ? engine::HapticKind::Medium : engine::HapticKind::Soft, engine().time());
}

void AudioManager::ResetPopPitch() { popPitch = 1; }

}  // namespace taut
