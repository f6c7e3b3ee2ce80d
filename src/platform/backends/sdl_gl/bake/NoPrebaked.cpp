// The prebaked atlases of a build that has none: the browser's, and the baker itself.
#include "platform/backends/sdl_gl/Prebaked.h"

namespace engine::sdl_gl {

const PrebakedFont& prebaked_font() {
  static const PrebakedFont none;
  return none;
}

const PrebakedShapes& prebaked_shapes() {
  static const PrebakedShapes none;
  return none;
}

}  // namespace engine::sdl_gl
