// The status of the level being played. Finish and Pause exist but nothing enters them.
#pragma once

#include <cstdint>

namespace taut {

enum class GameStatus : int32_t { Null = 0, Playing = 1, Win = 2, Finish = 3, GameOver = 4, Pause = 5 };

}  // namespace taut
