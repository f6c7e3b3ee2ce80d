// Status moves with their screens, events and analytics reports.
#include "core/GameManager.h"

#include <string>

#include "core/SceneManagement.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "presentation/UIManager.h"

namespace taut {

namespace {
// Level 7 gives "Level_7"; Play, Win and Fail all build the name here, so the three reports on one
// level carry the same one.
std::string progression_name(int level) { return "Level_" + std::to_string(level); }
}  // namespace

// Searched for on each call and not kept; each caller checks for null and has its own fallback.
SceneManagement* GameManager::progression() const { return scene().find_object_of_type<SceneManagement>(); }

// The regular level in play, which the reports name also in a boss level.
int GameManager::LevelNumber() const {
  const SceneManagement* sm = progression();
  return sm ? sm->LevelNumber() : 1;
}

// Without a SceneManagement the flag is read straight from the preference store.
bool GameManager::IsFirstLogin() const {
  const SceneManagement* sm = progression();
  return sm ? sm->progress.firstLogin : Progress::Read(engine().prefs()).firstLogin;
}

// Written through the scene's own Progress when there is one, since IsFirstLogin reads that copy;
// a write to the store alone would leave it out of date. The temporary Progress of the other
// branch is needed only for its write.
void GameManager::SetIsFirstLogin(bool first) {
  if (SceneManagement* sm = progression()) sm->progress.SetFirstLogin(engine().prefs(), first);
  else Progress::Read(engine().prefs()).SetFirstLogin(engine().prefs(), first);
}

// The tag search runs again only while the Ref reads as empty, so callers must be ready for null
// when no object has the tag.
engine::GameObject* GameManager::Player() {
  if (!_player) _player = engine::Ref<engine::GameObject>(scene().find_with_tag("Player"));
  return _player.get();
}

void GameManager::on_start() {
  engine().set_target_frame_rate(300);
  // Reset before Play, which sets Playing; the other way round a level started here would end up
  // as Null.
  GameStatus = taut::GameStatus::Null;
  if (PlayModeInStart) Play();
}

void GameManager::Play() {
  // Set before the event goes out, so a listener that asks IsPlaying hears true.
  GameStatus = taut::GameStatus::Playing;
  if (UIManager* ui = UIManager::Instance()) {
    ui->MenuActivate(false);
    ui->GameActivate(true);
  }
  OnGameStart.raise();
  auto& services = engine().services();
  const int level = LevelNumber();
  services.analytics_progression(engine::ProgressionStatus::Start, progression_name(level));
  services.publisher_level_started(level);
}

void GameManager::Win() {
  // The first outcome stands: a Win after a Fail, or a second Win, returns before it touches a
  // screen, an event or a report. Fail has the same guard.
  if (GameStatus == taut::GameStatus::Win || GameStatus == taut::GameStatus::GameOver) return;
  GameStatus = taut::GameStatus::Win;
  if (UIManager* ui = UIManager::Instance()) ui->WinActivate(true);
  OnGameWin.raise();
  // Read after the listeners of OnGameWin have run, so the log and both reports use the number the
  // progression gives by then.
  const int level = LevelNumber();
  engine::log_info("[game] level " + std::to_string(level) + " won");
  auto& services = engine().services();
  services.analytics_progression(engine::ProgressionStatus::Complete, progression_name(level));
  services.publisher_level_completed(level);
}

void GameManager::Fail() {
  if (GameStatus == taut::GameStatus::Win || GameStatus == taut::GameStatus::GameOver) return;
  GameStatus = taut::GameStatus::GameOver;
  if (UIManager* ui = UIManager::Instance()) ui->LoseActivate(true);
  OnGameFail.raise();
  const int level = LevelNumber();
  auto& services = engine().services();
  services.analytics_progression(engine::ProgressionStatus::Fail, progression_name(level));
  services.publisher_level_failed(level);
}

}  // namespace taut
