// The page's languages, most wanted first: the browser's navigator.languages (or its one
// navigator.language), as tags like "de-DE".
#pragma once

#include <string>
#include <vector>

namespace engine::web {

std::vector<std::string> browser_languages();

}  // namespace engine::web
