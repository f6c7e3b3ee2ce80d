// The four screens (menu, in-game, win, lose), the play control, and the money labels in short
// money notation (1.5K, 12.3M, ...).
#pragma once

#include <string>

#include "core/Manager.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace taut {

class UIManager : public Manager<UIManager> {
 public:
  engine::Ref<engine::GameObject> GamePanel;
  engine::Ref<engine::GameObject> MenuPanel;
  engine::Ref<engine::GameObject> WinPanel;
  engine::Ref<engine::GameObject> LosePanel;
  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::Text> GemText;
  engine::Ref<engine::GameObject> Tap, TapClick;

  void MenuActivate(bool activate);
  void GameActivate(bool activate);
  void LoseActivate(bool activate);
  void WinActivate(bool activate);
  void ActiveWinPanel();
  void UpdateCoinText(float value);
  void UpdateGemText(float value);
  void Play();
  void SpawnCoinUI(engine::Vec3 worldPos);
  static std::string FormatCash(double Value);

  const engine::CallTable* call_table() const override;
};

}  // namespace taut
