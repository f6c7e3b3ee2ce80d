// The one place that knows which front ends this build has.
#include "app/MakeBackend.h"

#include <vector>

#include "platform/Log.h"
#include "platform/backends/headless/HeadlessBackend.h"
#if TAUT_HAVE_WINDOW
#include "platform/backends/sdl_gl/WindowBackend.h"
#endif

namespace app {

#if TAUT_HAVE_WINDOW
// The game's icon as a PNG, drawn from its picture at build time (data/CMakeLists.txt).
const std::vector<unsigned char>& window_icon_png();
#endif

FrontEnd make_front_end(const FrontEndWish& wish) {
  FrontEnd out;
  if (wish.window || wish.screenshot) {
#if TAUT_HAVE_WINDOW
    std::string error;
    engine::WindowOptions options;
    options.width = wish.width;
    options.height = wish.height;
    options.font_dir = wish.font_dir;
    options.safe_area = wish.safe_area;
    options.icon_png = window_icon_png();
    if (auto window = engine::WindowBackend::create(options, &error)) {
      out.backend = std::move(window);
      out.windowed = true;
      return out;
    }
    if (wish.screenshot) {
      out.error = "--screenshot needs a window: " + error;
      return out;
    }
    engine::log_info("[app] no window (" + error + "); running headless");
#else
    if (wish.screenshot) {
      out.error = "this build has no window backend, so no screenshots";
      return out;
    }
#endif
  }
  out.backend = std::make_unique<engine::HeadlessBackend>(engine::Vec2{540, 960}, wish.safe_area);
  return out;
}

}  // namespace app
