// The walkthrough's keys in the preference store. The framework owns them (it knows nothing of
// the game that hosts it); the game lists them with its own.
#pragma once

#include <string>

namespace QUENTARO::TUTORIAL_SYSTEM {

inline constexpr const char* kTutorialsCompletedKey = "tutorials_completed";  // 1: the walkthrough is off
inline constexpr const char* kSavedTutorialIndexKey = "qn_savedTutorialIndex";
// The stage most recently started in the tutorial at tutorialIndex.
inline std::string SavedStageIndexKey(int tutorialIndex) { return "qn_savedStageIndex_" + std::to_string(tutorialIndex); }

}  // namespace QUENTARO::TUTORIAL_SYSTEM
