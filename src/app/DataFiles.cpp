// Rotation of the log and the outside-service record, and their clock.
#include "app/DataFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace app {

void rotate_if_large(const std::string& path, long limit) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && st.st_size > limit) std::rename(path.c_str(), (path + ".1").c_str());
}

std::string wall_clock() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  return buf;
}

}  // namespace app
