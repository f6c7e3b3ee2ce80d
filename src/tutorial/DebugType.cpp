// Colour digits per log kind.
#include "tutorial/DebugType.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

// Supplies the bare digits only; DebugLogText adds the "#" and the tag around them.
std::string_view DebugTypeColour(DebugType type) {
  switch (type) {
    case DebugType::Normal: return "FFFFFF";
    case DebugType::Info: return "00D2FF";
    case DebugType::Successful: return "0EFF0B";
    case DebugType::Error: return "FF4058";
    case DebugType::None: break;
  }
  // None and out-of-range values both end up here.
  return {};
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
