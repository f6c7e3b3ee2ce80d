// The live scene as JSON: an inspector for debugging and for tests driven from outside. A Game
// scene's board in play follows the objects: its size, the bands lying as the cells they cover
// (column, row, width, height), each number's verdict and whether the board is won.
#pragma once

#include <string>

#include "platform/Scene.h"

namespace app {

std::string dump_scene_json(engine::Scene& scene);

}  // namespace app
