// Plays levels by itself through the real pointer path: the solver picks the bands, the pointer
// draws them through the camera, the win screen's next control moves on.
#pragma once

#include <memory>

#include "platform/Engine.h"

namespace app {

class Autoplay {
 public:
  Autoplay(engine::Engine& engine, int levels, bool accept_boss);
  ~Autoplay();
  // Queues this frame's pointer events and clicks; call before each step.
  void before_frame();
  bool done() const;
  bool failed() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace app
