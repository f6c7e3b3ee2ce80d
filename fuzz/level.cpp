// Fuzzes the level reader: any bytes give a level or a located error, never a crash, and a level
// read back from its own text is the same level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "puzzle/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  puzzle::LoadResult r = puzzle::parse_level(text, "fuzz.level");
  if (!r.ok()) {
    if (r.message().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  puzzle::LoadResult again = puzzle::parse_level(puzzle::serialize_level(*r.level), "again.level");
  if (!again.ok() || !(*again.level == *r.level)) std::abort();
  return 0;
}
