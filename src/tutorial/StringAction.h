// The walkthrough's action list whose calls take one string (the tag of a contact's other party).
#pragma once

#include <string>

#include "tutorial/ActionList.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class StringAction : public ActionList<const std::string&> {};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
