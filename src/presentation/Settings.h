// The player's two toggles, sound and vibration, and the volume: each toggle's choice shown on its
// image and applied through the global audio pause and the haptics switch, the volume through the
// mixer's.
#pragma once

#include <optional>
#include <vector>

#include "core/Progress.h"
#include "platform/Component.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace taut {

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
  // The volume up or down by whole steps, held to silent and full.
  void ChangeVolume(int steps);
  static constexpr int kVolumeStep = 10;  // percent

 private:
  Progress& progress();
  std::optional<Progress> own_;  // a scene without a progression reads its own
};

}  // namespace taut
