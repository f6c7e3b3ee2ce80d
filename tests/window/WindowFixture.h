// Shared set-up for the window tests: SDL's offscreen video and dummy audio drivers (no display,
// no sound card), one window backend for each test, and pixel look-ups on the presented frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/backends/sdl_gl/WindowBackend.h"

namespace window_test {

inline void use_headless_drivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Rgb {
  int r, g, b;
};
inline int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
inline Rgb rgb_of(engine::Color c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_drivers();
    std::string error;
    engine::WindowOptions opt;
    opt.width = 540;
    opt.height = 960;
    backend = engine::WindowBackend::create(opt, &error);
    ASSERT_NE(backend, nullptr) << error;
    eng = std::make_unique<engine::Engine>();
    eng->set_backend(backend.get());
  }
  void TearDown() override {
    eng.reset();
    backend.reset();
  }

  // Runs one frame and reads it back. The frame is drawn even when the engine saw nothing change:
  // the tests set what is drawn by hand between frames.
  void frame(float dt = 1.0f / 60) {
    eng->redraw();
    eng->step(dt);
    ASSERT_TRUE(backend->read_frame(pixels, width, height));
  }
  // Screen pixels from the bottom-left, as the engine counts them.
  Rgb at(float x, float y) const {
    int px = static_cast<int>(x), py = height - 1 - static_cast<int>(y);
    EXPECT_TRUE(px >= 0 && px < width && py >= 0 && py < height) << "pixel " << x << "," << y << " is off screen";
    px = std::clamp(px, 0, width - 1);
    py = std::clamp(py, 0, height - 1);
    const uint8_t* p = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4];
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<engine::WindowBackend> backend;
  std::unique_ptr<engine::Engine> eng;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

}  // namespace window_test
