// The two kinds of money.
#pragma once

#include <cstdint>

namespace taut {

enum class MoneyType : int32_t { Coin = 0, Gem = 1 };

}  // namespace taut
