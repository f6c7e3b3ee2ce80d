/*
 * Decodes PNG bytes to pixels, wraps them in a temporary SDL surface and gives that to the window.
 */
#include "WindowIcon.h"

#include <SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace engine {
namespace sdl_gl {

bool set_window_icon(SDL_Window* window, const std::vector<unsigned char>& png) {
  if (!window || png.empty()) return false;
  int w = 0, h = 0, channels = 0;
  // Forces four channels even for a grey or RGB PNG; the row pitch of w * 4 depends on it.
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!pixels) return false;
  // RGBA bytes in memory order, whatever the machine's byte order.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  // The surface borrows these pixels without owning them, so they are freed after it, and also
  // when creating it failed.
  stbi_image_free(pixels);
  return surface != nullptr;
}

}  // namespace sdl_gl
}  // namespace engine
