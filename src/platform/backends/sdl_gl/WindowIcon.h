// The window's icon: the picture the desktop shows for the running game, from PNG bytes.
#pragma once

#include <vector>

struct SDL_Window;

namespace engine {
namespace sdl_gl {

// False, and the icon left as it was, when the bytes are not a PNG stb_image can read.
bool set_window_icon(SDL_Window* window, const std::vector<unsigned char>& png);

}  // namespace sdl_gl
}  // namespace engine
