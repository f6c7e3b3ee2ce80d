// Coin and gem balances, kept in the preference store and shown on the screens' labels.
#pragma once

#include "core/Manager.h"
#include "platform/Signal.h"
#include "platform/Render.h"
#include "services/MoneyType.h"

namespace taut {

class DataManager : public Manager<DataManager> {
 public:
  engine::SpriteRef CoinIcon, GemIcon;
  engine::Signal<> OnEarnedCoin, OnSpentCoin, OnEarnedGem, OnSpentGem;

  int Coin() const;
  void SetCoin(int v);
  int Gem() const;
  void SetGem(int v);

  void AddCoin(int amount);
  void AddGem(int amount);
  bool MoneyIsEnough(int price, MoneyType moneyType) const;
  bool CheckAndSpendMoney(int price, MoneyType moneyType);
  engine::SpriteRef GetMoneyIcon(MoneyType type) const;

  // Balance + amount without leaving the int range (a wrap-around would be undefined).
  static int SaturatingAdd(int balance, int amount);

  void on_start() override;
};

}  // namespace taut
