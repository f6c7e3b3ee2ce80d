// Fuzzes the preference reader: any bytes keep only well-formed values, and what it keeps is
// written and read back unchanged and undamaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ParsedPrefs parsed = engine::parse_prefs(text);
  for (const auto& [key, value] : parsed.values)
    if (!engine::PreferenceStore::valid_key(key)) std::abort();
  engine::ParsedPrefs again = engine::parse_prefs(engine::serialise_prefs(parsed.values));
  if (again.damaged() || again.values != parsed.values) std::abort();
  return 0;
}
