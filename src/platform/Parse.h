// Numbers read from text without exceptions, so the same parsing works in a build that has none:
// failure is a return value, never a throw.
#pragma once

#include <string_view>

namespace engine {

// The whole of `text` must be one number in strtod's syntax (C locale): "2", "-0.5", "1e3",
// "inf". Empty text, trailing characters and values out of the type's range are failures, and
// then `out` is left as it was.
bool parse_float(std::string_view text, float& out);
bool parse_double(std::string_view text, double& out);

}  // namespace engine
