// The one shape every walkthrough log entry takes: a banner line, then the message in its colour.
#pragma once

#include <string>
#include <string_view>

#include "tutorial/DebugType.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

inline constexpr std::string_view kDebugLogBanner = "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n";

// The entry as the log receives it; whether it is written at all is the manager's call.
std::string DebugLogText(std::string_view message, DebugType type);

}  // namespace QUENTARO::TUTORIAL_SYSTEM
