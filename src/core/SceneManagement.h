// Level progression: which template this load of the game scene shows, the boss offer every fifth level
// from the tenth on, and the controls for next, restart and leaving a boss level. All progress
// lives in the preference store, so the next load (and the next run) continues from it.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace taut {

class PopUpManager;

class SceneManagement : public engine::Component {
 public:
  engine::Ref<engine::GameObject> level;
  // Shown in place of the board when no level could be loaded.
  engine::Ref<engine::Text> levelMessage;
  int MaxLevel = 5;
  int BossLevel = 5;
  bool _isBosLevel = false;
  engine::Ref<PopUpManager> bossLevelPopup;
  engine::Ref<engine::GameObject> bossLevelPanel;
  engine::Ref<engine::GameObject> bossLevelObjects;
  std::vector<engine::Ref<engine::GameObject>> deavtiveObjcetsInBossLevel;

  static bool IsBossLevel();
  static void SetIsBossLevel(bool on);

  static int loadLastIndex();
  static int loadLastBossLevelIndex();
  static void save();
  static void saveBossLevel();
  static void load();

  void LoadNextScene();
  void RestartScene();
  void ExitBossLevel();

  // The template index for a raw saved value, by the wrap-around rules (exposed for tests).
  static int RegularIndexFor(int n, int max_level);
  static int BossIndexFor(int b, int boss_level);
  static bool OfferDue(int n, int last_offer);
  // The template index the next load of the scene shows, boss or regular (the boss one is also
  // the level a boss offer made now would open).
  static int NextBossIndex(int boss_level);
  static int NextRegularIndex(int max_level);

  void on_create() override;

 private:
  int lastBossLevel() const;
  void setLastBossLevel(int v);
  void instantiate_level(const std::string& path, const std::string& fallback);
};

class FirstSceneLoad : public engine::Component {
 public:
  void on_start() override;
};

}  // namespace taut
