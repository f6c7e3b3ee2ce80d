// The walkthrough's action list whose calls take one string (the tag of a contact's other party).
#pragma once

#include <string>

#include "platform/Signal.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

using StringAction = engine::Signal<const std::string&>;

}  // namespace QUENTARO::TUTORIAL_SYSTEM
