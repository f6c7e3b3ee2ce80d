// The live scene as JSON: an inspector for debugging and for tests driven from outside.
#pragma once

#include <string>

#include "platform/Scene.h"

namespace app {

std::string dump_scene_json(engine::Scene& scene);

}  // namespace app
