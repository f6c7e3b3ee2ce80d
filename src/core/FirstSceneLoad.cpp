// From the start scene into the game.
#include "core/FirstSceneLoad.h"

#include "core/SceneNames.h"
#include "platform/Engine.h"

namespace taut {

void FirstSceneLoad::on_start() { engine().load_scene(kGameScene); }

}  // namespace taut
