// The page's languages, most wanted first: the browser's navigator.languages (or its one
// navigator.language), as tags like "de-DE"; and whether the system asks for less motion.
#pragma once

#include <string>
#include <vector>

namespace engine::web {

std::vector<std::string> browser_languages();
// The page's prefers-reduced-motion: the player's system asks for less movement.
bool prefers_reduced_motion();

}  // namespace engine::web
