// The loud end of a failed cache check.
#include "platform/CacheCheck.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void cache_mismatch(const char* cache, const std::string& detail) {
  std::fprintf(stderr, "fatal: cache check: %s kept a wrong answer: %s\n", cache, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
