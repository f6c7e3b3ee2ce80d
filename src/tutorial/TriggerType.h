// What a stage waits for before it announces itself, and before it completes.
#pragma once

#include <cstdint>

namespace QUENTARO::TUTORIAL_SYSTEM {

enum class TriggerType : int32_t { None = 0, AutomaticRun = 1, Collision = 2, ButtonClick = 3, Event = 4, Distance = 5 };

}  // namespace QUENTARO::TUTORIAL_SYSTEM
