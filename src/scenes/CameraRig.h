// Scene content: frames the main camera on the level's board. The game sets the camera's size per
// board; the rig decides where the camera stands and how much of that size the window shows, so
// the whole board fits the free part of the window, clear of every control around it. The frame
// holds for the whole level: what comes and goes over the board has its space kept from the start,
// so nothing moves under a finger (only a new window size frames it again).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

namespace scenes {

class CameraRig : public engine::Component {
 public:
  float pitch = 70;       // degrees below the horizon
  float distance = 14;    // from the board's centre along the view direction
  float margin = 0.3f;    // world units of board kept in view past the outer posts
  float gap = 12;         // pixels between the board and the nearest control
  float board_top = 0.9f;  // the highest a raised post reaches, world units
  // Screen-space roots whose graphics the board must stay clear of while the root is switched on
  // (the in-game controls, the boss banner). A graphic under a root that is on counts whether its
  // object is switched on at the moment or not (the hint's reason); full-screen backdrops are ignored.
  std::vector<engine::Ref<engine::GameObject>> keep_clear;
  // Screen-space objects whose whole layout rectangle is kept clear whether they are on or not
  // (the walkthrough's words), measured at rest size, as they stand when they are shown.
  std::vector<engine::Ref<engine::GameObject>> keep_clear_boxes;

  void on_start() override;
  void on_late_update() override;
  // The free window area for the board, in screen pixels (min, max), given the control
  // rectangles, the board's extent on the view plane (world units) and the screen's safe area;
  // exposed for tests.
  static std::pair<engine::Vec2, engine::Vec2> free_area(engine::Vec2 screen,
                                                         const std::vector<std::pair<engine::Vec2, engine::Vec2>>& controls,
                                                         float gap, engine::Vec2 extent, engine::ScreenInsets safe = {});

 private:
  void frame();
  void list_graphics();
  // The graphics under the keep_clear roots that are on, in the order a walk meets them, with the
  // hierarchy clock and the roots they were listed for: the walk is made again only when either
  // changed. Where each stands is read at every frame.
  struct Listed {
    engine::Graphic* graphic;
    engine::RectTransform* rect;
  };
  std::vector<Listed> listed_;
  std::vector<std::uint64_t> listed_roots_;
  std::uint64_t listed_at_ = 0;
};

}  // namespace scenes
