// Level progression: which template this load of the game scene shows, the boss offer every fifth level
// from the tenth on, and the controls for next, restart and leaving a boss level. All progress
// lives in the preference store, so the next load (and the next run) continues from it.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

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
  // True while the board of this load is still being made (a level past the pack that is not
  // ready yet): no level is shown, and the scene is loaded again once it is there.
  bool BoardPending = false;
  engine::Ref<PopUpManager> bossLevelPopup;
  engine::Ref<engine::GameObject> bossLevelPanel;
  engine::Ref<engine::GameObject> bossLevelObjects;
  std::vector<engine::Ref<engine::GameObject>> deavtiveObjcetsInBossLevel;

  // Progress is kept in the engine's preference store, which each of these is handed.
  static bool IsBossLevel(const engine::PreferenceStore& prefs);
  static void SetIsBossLevel(engine::PreferenceStore& prefs, bool on);

  static int loadLastIndex(const engine::PreferenceStore& prefs);
  static int loadLastBossLevelIndex(const engine::PreferenceStore& prefs);
  static void save(engine::PreferenceStore& prefs);
  static void saveBossLevel(engine::PreferenceStore& prefs);
  static void load(engine::Engine& engine);

  void LoadNextScene();
  void RestartScene();
  void ExitBossLevel();

  // The template index for a raw saved value, by the wrap-around rules (exposed for tests).
  static int RegularIndexFor(int n, int max_level);
  static int BossIndexFor(int b, int boss_level);
  static bool OfferDue(int n, int last_offer);
  // Past the last level the game makes new boards, unless the player chose to replay the pack.
  static bool ReplaysPack(const engine::PreferenceStore& prefs);
  static void SetReplaysPack(engine::PreferenceStore& prefs, bool on);
  // Whether regular level n (the raw saved value) is a made one rather than a file.
  static bool IsMadeLevel(const engine::PreferenceStore& prefs, int n, int max_level);
  // The template index the next load of the scene shows, boss or regular (the boss one is also
  // the level a boss offer made now would open).
  static int NextBossIndex(const engine::PreferenceStore& prefs, int boss_level);
  static int NextRegularIndex(const engine::PreferenceStore& prefs, int max_level);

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
