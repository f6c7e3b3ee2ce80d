// strtof/strtod with every way they report failure checked: nothing read, something left over,
// and range errors.
#include "platform/Parse.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

template <typename T, typename Fn>
bool parse_with(std::string_view text, T& out, Fn convert) {
  if (text.empty()) return false;
  const std::string copy(text);  // strto* needs a terminated string
  char* end = nullptr;
  errno = 0;
  T value = convert(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

}  // namespace

bool parse_float(std::string_view text, float& out) { return parse_with(text, out, std::strtof); }
bool parse_double(std::string_view text, double& out) { return parse_with(text, out, std::strtod); }

}  // namespace engine
