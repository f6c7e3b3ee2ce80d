// Scene content: frames the main camera on the level's board. The game only sets the camera's
// size; where it stands is up to the scene.
#pragma once

#include "platform/Component.h"

namespace scenes {

class CameraRig : public engine::Component {
 public:
  float pitch = 62;      // degrees below the horizon
  float distance = 14;   // from the board's centre along the view direction
  float lift = 0.6f;     // board centre shifted up the screen, clear of the bottom controls
  void on_start() override;
};

}  // namespace scenes
