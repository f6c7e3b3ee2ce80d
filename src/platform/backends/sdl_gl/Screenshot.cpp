// The one home of the PNG writer: both front ends link this file, so stb's implementation is
// compiled once per build.
#include "Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Renderer.h"
#include "platform/FileIO.h"

namespace engine::sdl_gl {

bool save_frame_png(Renderer& renderer, Engine* presented, const std::string& png_path, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer.read_frame(presented, rgba, w, h)) {
    if (error) *error = "no frame has been presented yet";
    return false;
  }
  // Made in memory and written in one go, so a full disk is found out and leaves no cut picture.
  std::string png;
  auto append = [](void* out, void* data, int size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4)) {
    if (error) *error = "cannot encode the picture for " + png_path;
    return false;
  }
  return write_whole_file(png_path, png, error);
}

}  // namespace engine::sdl_gl
