// The walkthrough's parameterless action list (per-frame checks, event and distance callbacks): the
// engine's signal, whose add / take-back-the-last-equal / run-a-snapshot rules are the list's own.
#pragma once

#include "platform/Signal.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

using StandardAction = engine::Signal<>;

}  // namespace QUENTARO::TUTORIAL_SYSTEM
