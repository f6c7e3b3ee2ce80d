#include "Locale.h"

#include <emscripten/emscripten.h>

// The tags, one a line, cut to fit `size` bytes (a cut tag is dropped below).
EM_JS(int, taut_web_languages, (char* out, int size), {
  var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                  : [navigator.language || ""];
  var joined = Array.prototype.join.call(list, "\n");
  stringToUTF8(joined, out, size);
  return lengthBytesUTF8(joined);
});

EM_JS(int, taut_web_reduced_motion, (), {
  return (window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches) ? 1 : 0;
});

namespace engine::web {

bool prefers_reduced_motion() { return taut_web_reduced_motion() != 0; }

std::vector<std::string> browser_languages() {
  char buffer[512] = {};
  const int length = taut_web_languages(buffer, static_cast<int>(sizeof buffer));
  std::string rest = buffer;
  // A list longer than the buffer loses its tail; its last whole tag is kept.
  if (length >= static_cast<int>(sizeof buffer)) rest.erase(rest.rfind('\n') == std::string::npos ? 0 : rest.rfind('\n'));
  std::vector<std::string> tags;
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\n');
    if (cut != 0) tags.push_back(rest.substr(0, cut));
    if (cut == std::string::npos) break;
    rest.erase(0, cut + 1);
  }
  return tags;
}

}  // namespace engine::web
