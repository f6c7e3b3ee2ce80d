// Balances, their events and labels.
#include "services/DataManager.h"

#include <climits>

#include "core/SaveKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "presentation/UIManager.h"

namespace taut {

// Balances live only in the preference store, so each read fetches them afresh and a missing key
// counts as zero. AddCoin and AddGem clamp, store, refresh the label, then raise an event; the
// setters only store. Spending checks the price first, then adds its negative.
int DataManager::Coin() const { return engine().prefs().get_int(keys::kCoin, 0); }
void DataManager::SetCoin(int v) { engine().prefs().set_int(keys::kCoin, v); }
int DataManager::Gem() const { return engine().prefs().get_int(keys::kGem, 0); }
void DataManager::SetGem(int v) { engine().prefs().set_int(keys::kGem, v); }

// Widening one operand first makes the sum 64-bit: 2147483640 + 100 gives 2147483740, returned as
// 2147483647.
int DataManager::SaturatingAdd(int balance, int amount) {
  long long sum = static_cast<long long>(balance) + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Adding zero shows the stored balances on the labels without raising an event.
void DataManager::on_start() {
  AddCoin(0);
  AddGem(0);
}

void DataManager::AddCoin(int amount) {
  SetCoin(SaturatingAdd(Coin(), amount));
  if (UIManager* ui = UIManager::Instance()) ui->UpdateCoinText(static_cast<float>(Coin()));
  // Raised last, so listeners already read the new balance.
  if (amount >= 1) OnEarnedCoin.raise();
  else if (amount < 0) OnSpentCoin.raise();
}

void DataManager::AddGem(int amount) {
  SetGem(SaturatingAdd(Gem(), amount));
  if (UIManager* ui = UIManager::Instance()) ui->UpdateGemText(static_cast<float>(Gem()));
  if (amount >= 1) OnEarnedGem.raise();
  else if (amount < 0) OnSpentGem.raise();
}

bool DataManager::MoneyIsEnough(int price, MoneyType moneyType) const {
  switch (moneyType) {
    case MoneyType::Gem: return Gem() >= price;
    case MoneyType::Coin: return Coin() >= price;
  }
  // A value outside the enum is never affordable, which keeps CheckAndSpendMoney's else from
  // charging it as coins.
  return false;
}

bool DataManager::CheckAndSpendMoney(int price, MoneyType moneyType) {
  // With 50 coins, a price of 50 passes and leaves 0; 51 is refused with nothing changed.
  if (!MoneyIsEnough(price, moneyType)) return false;
  if (moneyType == MoneyType::Gem) AddGem(-price);
  else AddCoin(-price);
  return true;
}

engine::SpriteRef DataManager::GetMoneyIcon(MoneyType type) const {
  switch (type) {
    case MoneyType::Coin: return CoinIcon;
    case MoneyType::Gem: return GemIcon;
  }
  return nullptr;
}

}  // namespace taut
