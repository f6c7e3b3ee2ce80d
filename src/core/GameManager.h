// The level's status machine: waiting, playing, won, lost. Each move switches the screens, raises
// a level event and reports to the two analytics services.
#pragma once

#include "core/GameStatus.h"
#include "core/Manager.h"
#include "platform/Signal.h"

namespace taut {

class SceneManagement;

class GameManager : public Manager<GameManager> {
 public:
  engine::Signal<> OnGameStart;
  engine::Signal<> OnGameFail;
  engine::Signal<> OnGameWin;
  taut::GameStatus GameStatus = taut::GameStatus::Null;
  bool PlayModeInStart = false;

  // The regular level in play, as the scene's progression numbers it (1 without one).
  int LevelNumber() const;
  bool IsFirstLogin() const;
  void SetIsFirstLogin(bool first);
  engine::GameObject* Player();

  void Play();
  void Win();
  void Fail();
  bool IsPlaying() const { return GameStatus == taut::GameStatus::Playing; }

  void on_start() override;

 private:
  SceneManagement* progression() const;
  engine::Ref<engine::GameObject> _player;
};

}  // namespace taut
