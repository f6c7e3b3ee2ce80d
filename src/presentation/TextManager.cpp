// The caption names the saved regular level, in a boss level too.
#include "presentation/TextManager.h"

#include <string>

#include "core/SceneManagement.h"
#include "core/Language.h"
#include "platform/Scene.h"

namespace taut {

void TextManager::on_start() {
  const SceneManagement* sm = scene().find_object_of_type<SceneManagement>();
  auto* t = levelText.get();
  if (!t) return;
  if (sm && sm->IsReplay())
    t->text = TrFormat(sm->ReplayBoss ? "Boss level %d" : "Level %d", {std::to_string(sm->ReplayLevel)});
  else
    t->text = sm && sm->IsSideBoard() ? std::string(Tr(sm->SideBoardName.c_str()))
                                      : TrFormat("Level %d", {std::to_string(sm ? sm->LevelNumber() : 1)});
}

}  // namespace taut
