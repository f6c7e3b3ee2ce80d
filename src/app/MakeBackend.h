// Picks the front end for a run: a window when one is wanted and can be opened, else headless.
#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"

namespace app {

struct FrontEndWish {
  bool window = true;       // false: headless
  bool screenshot = false;  // a window is then required, even for a headless run
  int width = 540, height = 960;  // the window's size in pixels
  std::string font_dir;           // empty: the window front end's own
  engine::ScreenInsets safe_area;  // what a notch or home bar would cover, in pixels
};

struct FrontEnd {
  std::unique_ptr<engine::Backend> backend;  // empty when the wish cannot be met
  bool windowed = false;                     // a player in front of it, who ends the run
  std::string error;                         // why there is no backend
};

FrontEnd make_front_end(const FrontEndWish& wish);

}  // namespace app
