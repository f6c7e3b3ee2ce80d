// The walkthrough's parameterless action list (per-frame checks, event and distance callbacks).
#pragma once

#include "tutorial/ActionList.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class StandardAction : public ActionList<> {};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
