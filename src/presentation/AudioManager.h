// The sound effects, each on a pooled source, most of them with a haptic pulse; the pop's pitch
// rises through a burst and falls back after a pause.
#pragma once

#include "core/Manager.h"
#include "platform/Audio.h"

namespace taut {

class AudioManager : public Manager<AudioManager> {
 public:
  engine::AudioClipRef rubberStrechSound;
  engine::AudioClipRef rubberReleaseSound;
  engine::AudioClipRef winSound;
  engine::AudioClipRef popSound;
  // The board's celebration at a win, a boss level's its own.
  engine::AudioClipRef celebrationSound, bossCelebrationSound;
  float popPitch = 0;

  void PlayRubberStrechSound();
  void PlayRubberReleaseSound();
  void PlayWinSound();
  void PlayPopSound();
  void PlayCelebrationSound(bool boss);
  void PlaySound(const engine::AudioClipRef& clip, float volume, float pitch);
  void ResetPopPitch();

  const engine::CallTable* call_table() const override;
};

}  // namespace taut
