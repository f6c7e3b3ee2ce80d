// Status moves with their screens, events and analytics reports.
#include "core/GameManager.h"

#include <string>

#include "core/SceneManagement.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "presentation/UIManager.h"

namespace taut {

namespace {
std::string progression_name(int level) { return "Level_" + std::to_string(level); }
}  // namespace

bool GameManager::IsFirstLogin() const { return engine().prefs().get_int("first", 0) == 0; }
void GameManager::SetIsFirstLogin(bool first) { engine().prefs().set_int("first", first ? 0 : 1); }

engine::GameObject* GameManager::Player() {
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
  const int level = SceneManagement::loadLastIndex(engine().prefs());
  services.analytics_progression(engine::ProgressionStatus::Start, progression_name(level));
  services.publisher_level_started(level);
}

void GameManager::Win() {
  if (GameStatus == taut::GameStatus::Win || GameStatus == taut::GameStatus::GameOver) return;
  GameStatus = taut::GameStatus::Win;
  if (UIManager* ui = UIManager::Instance()) ui->WinActivate(true);
  OnGameWin.raise();
  const int level = SceneManagement::loadLastIndex(engine().prefs());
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
  auto& services = engine().services();
  const int level = SceneManagement::loadLastIndex(engine().prefs());
  services.analytics_progression(engine::ProgressionStatus::Fail, progression_name(level));
  services.publisher_level_failed(level);
}

}  // namespace taut
