// The clock of the outside-service record.
#include "app/DataFiles.h"

#include <ctime>

namespace app {

std::string wall_clock() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  return buf;
}

}  // namespace app
