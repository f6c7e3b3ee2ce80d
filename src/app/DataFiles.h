// The files a run keeps in the data directory besides the preferences, and how they are kept
// from growing: shared by the desktop binary and the browser entry.
#pragma once

#include <string>

namespace app {

struct DataFiles {
  std::string log, record;
  explicit DataFiles(const std::string& data_dir)
      : log(data_dir + "/taut.log"), record(data_dir + "/outside-services.jsonl") {}
};

// A file over `limit` bytes is moved to PATH.1, replacing the one before: one previous file is
// kept, so a player's data directory never grows without bound.
void rotate_if_large(const std::string& path, long limit = 1 << 20);

// UTC, ISO 8601 to the second: the time stamp of the outside-service record.
std::string wall_clock();

}  // namespace app
