// Level progression: which template this load of the game scene shows, the boss offer every fifth level
// from the tenth on, and the controls for next, restart and leaving a boss level. All progress
// lives in the preference store, so the next load (and the next run) continues from it; this
// scene holds it as one value, read when the scene was made.
#pragma once

#include <string>
#include <vector>

#include "core/Progress.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace engine {
class Engine;
}

namespace taut {

class PopUpManager;

class SceneManagement : public engine::Component {
 public:
  engine::Ref<engine::GameObject> level;
  // Shown in place of the board when no level could be loaded, once play starts, with the way on
  // from it (a boss level's banner has a way out of its own).
  engine::Ref<engine::Text> levelMessage;
  engine::Ref<engine::GameObject> levelWayOn;
  // The play controls (Undo, Hint, Redo), away while there is no board for them to work on: while
  // it is being made, and when it could not be loaded.
  std::vector<engine::Ref<engine::GameObject>> playControls;
  int MaxLevel = 5;
  int BossLevel = 5;
  bool _isBosLevel = false;
  // True while the board of this load is still being made (a level past the pack that is not
  // ready yet): no level is shown, and the scene is loaded again once it is there.
  bool BoardPending = false;
  std::string PendingTemplate;  // the template it waits for
  // A board outside the progression that this load plays instead (the daily puzzle, a board
  // given by its code), as a template, and what the caption calls it. The counters stay as they
  // are and no boss level is offered.
  std::string SideBoard;
  std::string SideBoardName;
  bool IsSideBoard() const { return !SideBoard.empty(); }
  // A side board that is a level passed, played again from the level select: its number (0: not
  // a replay) and kind. Its win betters that level's best time and moves no counter.
  int ReplayLevel = 0;
  bool ReplayBoss = false;
  bool IsReplay() const { return IsSideBoard() && ReplayLevel > 0; }
  engine::Ref<PopUpManager> bossLevelPopup;
  engine::Ref<engine::GameObject> bossLevelPanel;
  engine::Ref<engine::GameObject> bossLevelObjects;
  std::vector<engine::Ref<engine::GameObject>> deavtiveObjcetsInBossLevel;
  // The saved record as the scene's builder read it; the scene's own writes keep it current.
  Progress progress;

  bool IsBossLevel() const { return progress.isBossLevel; }
  void SetIsBossLevel(bool on);

  // The rules on a store, for callers that hold no scene; the scene itself reads `progress`.
  static int loadLastIndex(const engine::PreferenceStore& prefs) { return Progress::Read(prefs).LevelNumber(); }
  static int loadLastBossLevelIndex(const engine::PreferenceStore& prefs) { return Progress::Read(prefs).BossLevelNumber(); }
  static void save(engine::PreferenceStore& prefs) { Progress::Read(prefs).AdvanceLevel(prefs); }
  static void saveBossLevel(engine::PreferenceStore& prefs) { Progress::Read(prefs).AdvanceBossLevel(prefs); }
  static void load(engine::Engine& engine);

  // The level this load plays, regular and boss, numbered as the counters were when it was made:
  // the caption, the reports and the best time name it, also once the win has moved them on.
  int LevelNumber() const { return levelNumber; }
  int BossLevelNumber() const { return bossLevelNumber; }

  // The win moves the counter on at once, so a player who leaves on the win card keeps it.
  void KeepWin();
  void LoadNextScene();
  void RestartScene();
  void ExitBossLevel();
  // A regular level that cannot be shown is passed over, so that a broken file is no dead end:
  // the counter moves on as a win would move it, and nothing else is kept for the level.
  void SkipLevel();

  // The template index for a raw saved value, by the wrap-around rules (exposed for tests).
  static int RegularIndexFor(int n, int max_level);
  static int BossIndexFor(int b, int boss_level);
  static bool OfferDue(int n, int last_offer);
  // Whether regular level n (the raw counter) is made from its number rather than read from a
  // file: past the last level, unless the player chose to replay the pack.
  static bool IsMadeLevel(const Progress& progress, int n, int max_level);
  // The template index a load of the scene with this progress shows, boss or regular (the boss
  // one is also the level a boss offer made now would open).
  static int NextBossIndex(const Progress& progress, int boss_level);
  static int NextRegularIndex(const Progress& progress, int max_level);

  void on_create() override;
  void on_start() override;

 private:
  int lastBossLevel() const { return progress.lastBossLevel; }
  void setLastBossLevel(int v);
  void instantiate_level(const std::string& path);
  int levelNumber = 1;
  int bossLevelNumber = 1;
  bool winKept = false;
};

}  // namespace taut
