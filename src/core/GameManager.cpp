// Status moves with their screens, events and analytics reports.
#include "core/GameManager.h"

#include <string>

#include "core/SceneManagement.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "presentation/UIManager.h"

namespace taut {

namespace {
// Turns play, win and fail requests into one fixed order: status first, then the screens, the
// event, and last the reports, so a listener to the event already reads the new status. Win and
// Fail do nothing once the level is won or lost, which makes the first outcome final until the
// status is set afresh. Log lines and reports take the level number from the saved progress
// counter.
std::string progression_name() { return "Level_" + std::to_string(SceneManagement::loadLastIndex()); }
}  // namespace

// The stored value is inverted: 0 or no entry means a first login, 1 means a later one.
bool GameManager::IsFirstLogin() const { return engine::current_engine().prefs().get_int("first", 0) == 0; }
void GameManager::SetIsFirstLogin(bool first) { engine::current_engine().prefs().set_int("first", first ? 0 : 1); }

engine::GameObject* GameManager::Player() {
  // The tag search is repeated whenever the cached Ref reads empty.
  if (!_player) _player = engine::Ref<engine::GameObject>(scene().find_with_tag("Player"));
  return _player.get();
}

void GameManager::on_start() {
  engine().set_target_frame_rate(300);
  GameStatus = taut::GameStatus::Null;
  if (PlayModeInStart) Play();
}

void GameManager::Play() {
  GameStatus = taut::GameStatus::Playing;
  if (UIManager* ui = UIManager::Instance()) {
    ui->MenuActivate(false);
    ui->GameActivate(true);
  }
  OnGameStart.raise();
  auto& services = engine().services();
  services.analytics_progression(engine::ProgressionStatus::Start, progression_name());
  services.publisher_level_started(SceneManagement::loadLastIndex());
}

void GameManager::Win() {
  // The win check can come due again on a won board; without this the win would be reported twice.
  if (GameStatus == taut::GameStatus::Win || GameStatus == taut::GameStatus::GameOver) return;
  GameStatus = taut::GameStatus::Win;
  if (UIManager* ui = UIManager::Instance()) ui->WinActivate(true);
  OnGameWin.raise();
  engine::log_info("[game] level " + std::to_string(SceneManagement::loadLastIndex()) + " won");
  auto& services = engine().services();
  services.analytics_progression(engine::ProgressionStatus::Complete, progression_name());
  services.publisher_level_completed(SceneManagement::loadLastIndex());
}

void GameManager::Fail() {
  if (GameStatus == taut::GameStatus::Win || GameStatus == taut::GameStatus::GameOver) return;
  GameStatus = taut::GameStatus::GameOver;
  if (UIManager* ui = UIManager::Instance()) ui->LoseActivate(true);
  OnGameFail.raise();
  auto& services = engine().services();
  services.analytics_progression(engine::ProgressionStatus::Fail, progression_name());
  services.publisher_level_failed(SceneManagement::loadLastIndex());
}

}  // namespace taut
