// PNG screenshots of the renderer's last frame, shared by the window and browser front ends.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace engine::sdl_gl {

class Renderer;

// `presented` is the engine whose scene was last drawn straight to the screen, or null when the
// frame sits in the renderer's own target (see Renderer::read_frame).
bool save_frame_png(Renderer& renderer, Engine* presented, const std::string& png_path, std::string* error);

}  // namespace engine::sdl_gl
