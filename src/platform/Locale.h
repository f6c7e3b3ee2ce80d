// Which languages the system asks for, most wanted first, as tags like "de_DE" or "pt-BR"; the
// game picks the first it has. The page's list comes from the browser (backends/web/Locale.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

using EnvironmentReader = std::function<const char*(const char*)>;

// gettext's order: the locale is the first set of LC_ALL, LC_MESSAGES and LANG; under the C or
// POSIX locale (or none) nothing is asked for. Otherwise LANGUAGE's colon-separated list comes
// first, then the locale itself. Encodings and modifiers are cut off ("de_DE.UTF-8@euro" is
// "de_DE").
std::vector<std::string> languages_from_environment(const EnvironmentReader& getenv);
std::vector<std::string> languages_from_environment();  // the process's own environment

}  // namespace engine
