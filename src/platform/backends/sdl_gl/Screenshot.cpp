// The one home of the PNG writer: both front ends link this file, so stb's implementation is
// compiled once per build.
#include "Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

#include "Renderer.h"

namespace engine::sdl_gl {

bool save_frame_png(Renderer& renderer, Engine* presented, const std::string& png_path, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer.read_frame(presented, rgba, w, h)) {
    if (error) *error = "no frame has been presented yet";
    return false;
  }
  if (!stbi_write_png(png_path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    if (error) *error = "cannot write " + png_path;
    return false;
  }
  return true;
}

}  // namespace engine::sdl_gl
