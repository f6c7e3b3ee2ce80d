// The null front end's one answer that needs words: it has no pixels to save.
#include "platform/backends/headless/HeadlessBackend.h"

namespace engine {

bool HeadlessBackend::save_screenshot(const std::string& png_path, std::string* error) {
  if (error) *error = "the headless front end draws nothing, so there is no picture to write to " + png_path;
  return false;
}

}  // namespace engine
