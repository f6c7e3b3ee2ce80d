// The engine's accessibility view (platform/Accessibility.h) mirrored into the page for screen
// readers: an ARIA grid of the board (rows, cells by their labels, the cursor's cell as the active
// one), a focusable button for every control on screen, and a polite live region that reads out
// each announcement. It sits over the canvas, visually hidden; the canvas stays what is seen.
// A mirrored button pressed (Enter, Space or a click) clicks the control in the engine.
#pragma once

#include <cstdint>

#include "platform/Engine.h"
#include "platform/backends/web/WebBackend.h"

namespace engine::web {

// Copies what changed since the last call; call after every frame. A mirrored button's press
// reaches the engine through `backend`.
void mirror_accessibility(Engine& engine, WebBackend& backend);

}  // namespace engine::web
