// Joins banner, colour tag and message into one log entry.
#include "tutorial/DebugLog.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

std::string DebugLogText(std::string_view message, DebugType type) {
  std::string out(kDebugLogBanner);
  out += "<color=#";
  out += DebugTypeColour(type);
  out += ">";
  out += message;
  out += "</color>";
  return out;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
