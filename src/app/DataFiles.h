// The files a run keeps in the data directory besides the preferences, and the clock of the
// outside-service record: shared by the desktop binary and the browser entry.
#pragma once

#include <string>

namespace app {

struct DataFiles {
  std::string log, record;
  explicit DataFiles(const std::string& data_dir)
      : log(data_dir + "/taut.log"), record(data_dir + "/outside-services.jsonl") {}
};

// UTC, ISO 8601 to the second: the time stamp of the outside-service record.
std::string wall_clock();

}  // namespace app
