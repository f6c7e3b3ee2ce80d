// The four sound effects, each on a pooled source, three of them with a haptic pulse; the pop's
// pitch rises through a burst and falls back after a pause.
#pragma once

#include "core/Manager.h"
#include <vector>

#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace taut {

class AudioManager : public Manager<AudioManager> {
 public:
  engine::AudioClipRef rubberStrechSound;
  engine::AudioClipRef rubberReleaseSound;
  engine::AudioClipRef winSound;
  engine::AudioClipRef popSound;
  float popPitch = 0;

  void PlayRubberStrechSound();
  void PlayRubberReleaseSound();
  void PlayWinSound();
  void PlayPopSound();
  void PlaySound(const engine::AudioClipRef& clip, float volume, float pitch);
  void ResetPopPitch();

  const engine::CallTable* call_table() const override;
};

class Settings : public engine::Component {
 public:
  engine::Ref<engine::Image> soundImage;
  engine::Ref<engine::Image> vibrateImage;
  std::vector<engine::SpriteRef> soundSprites;    // [0] on, [1] off
  std::vector<engine::SpriteRef> vibrateSprites;  // [0] on, [1] off

  void on_start() override { GetData(); }
  void GetData();
  void SoundOnOff();
  void VibrateOnOff();
};

}  // namespace taut
