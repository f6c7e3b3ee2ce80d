// What a front end provides to the engine: the screen, input events and presenting a frame.
// The headless backend is a null front end; the window backend lives in backends/sdl_gl.
#pragma once

#include "platform/Math.h"

namespace engine {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Vec2 screen_size() const = 0;
  // Queues this frame's input events onto engine.input().
  virtual void poll(Engine& engine) = 0;
  // Draws the current scene; headless backends draw nothing.
  virtual void present(Engine& engine) = 0;
};

}  // namespace engine
