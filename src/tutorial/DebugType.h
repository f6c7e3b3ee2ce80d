// The kinds of walkthrough log line and the colour each is shown in.
#pragma once

#include <cstdint>
#include <string_view>

namespace QUENTARO::TUTORIAL_SYSTEM {

enum class DebugType : int32_t { None = 0, Normal = 1, Info = 2, Successful = 3, Error = 4 };

// The hex digits put in the line's colour tag; empty for None and for anything unknown.
std::string_view DebugTypeColour(DebugType type);

}  // namespace QUENTARO::TUTORIAL_SYSTEM
