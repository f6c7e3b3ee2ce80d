/*
 * Turns the locale variables of the environment into an ordered list of language tags. The lookup
 * is a parameter, so the same logic can run on something other than the process's environment.
 */
#include "platform/Locale.h"

#include <cstdlib>

namespace engine {
namespace {

std::string bare_tag(std::string tag) {
  const std::size_t cut = tag.find_first_of(".@");
  if (cut != std::string::npos) tag.resize(cut);
  return tag;
}

}  // namespace

std::vector<std::string> languages_from_environment(const EnvironmentReader& getenv) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(name);
    // A variable set to an empty string counts as unset.
    if (v && *v) {
      locale = bare_tag(v);
      break;
    }
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::vector<std::string> tags;
  if (const char* list = getenv("LANGUAGE")) {
    std::string rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      std::string tag = bare_tag(rest.substr(0, colon));
      if (!tag.empty()) tags.push_back(tag);
      // Empty entries are dropped: "de::fr" gives de and fr. Without another colon the rest
      // becomes empty and the loop ends.
      rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
  }
  tags.push_back(locale);
  return tags;
}

std::vector<std::string> languages_from_environment() {
  return languages_from_environment([](const char* name) { return std::getenv(name); });
}

}  // namespace engine
