// The two toggles and the volume, kept with the saved progress and applied to the whole process.
#include "presentation/Settings.h"

#include <algorithm>

#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace taut {

// The toggles live with the rest of the saved progress, which the scene's progression holds.
Progress& Settings::progress() {
  SceneManagement* sm = scene().find_object_of_type<SceneManagement>();
  if (sm) return sm->progress;
  if (!own_) own_ = Progress::Read(engine().prefs());
  return *own_;
}

void Settings::GetData() {
  const Progress& p = progress();
  int s = p.sound;
  int v = p.vibrate;
  // Only 0 and 1 are ever written; anything else (a hand-edited file) reads as "off".
  auto sprite = [](const std::vector<engine::SpriteRef>& sprites, int value) -> engine::SpriteRef {
    std::size_t i = value == 0 ? 0 : 1;
    return i < sprites.size() ? sprites[i] : nullptr;
  };
  if (auto* img = soundImage.get()) img->sprite = sprite(soundSprites, s);
  if (auto* img = vibrateImage.get()) img->sprite = sprite(vibrateSprites, v);
  engine().audio().set_paused(s != 0);
  engine().audio().set_volume(static_cast<float>(p.volume) / keys::kFullVolume);
  engine().haptics().set_active(v == 0);
}

void Settings::SoundOnOff() {
  Progress& p = progress();
  p.SetSound(engine().prefs(), p.sound == 0 ? 1 : 0);
  GetData();
}

void Settings::ChangeVolume(int steps) {
  Progress& p = progress();
  // From a hand-set value off the steps, the first step lands on one.
  const int from = steps > 0 ? p.volume / kVolumeStep * kVolumeStep : (p.volume + kVolumeStep - 1) / kVolumeStep * kVolumeStep;
  const int to = std::clamp(from + steps * kVolumeStep, 0, keys::kFullVolume);
  if (to != p.volume) p.SetVolume(engine().prefs(), to);
  GetData();
}

void Settings::VibrateOnOff() {
  Progress& p = progress();
  p.SetVibrate(engine().prefs(), p.vibrate == 0 ? 1 : 0);
  GetData();
}

}  // namespace taut
