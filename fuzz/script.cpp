// Fuzzes the input-script reader: any bytes give a script or a one-line error of printable text,
// and a script's events all fall within the longest run a script may have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto script = engine::InputScript::parse(text, "fuzz.txt", engine::ScriptPlane{"board", 0});
  if (!script.ok()) {
    if (script.error.empty()) std::abort();
    for (char c : script.error)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    return 0;
  }
  double end = script.value->end_time();
  if (!(end >= 0 && end <= engine::InputScript::kMaxSeconds + 1)) std::abort();
  return 0;
}
