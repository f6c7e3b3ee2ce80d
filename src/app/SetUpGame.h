// What every front end does with a new engine before its first scene: the log file and the
// outside-service record in the data directory, and the game's scenes and templates. Shared by
// the taut binary and the browser entry, so the two cannot set the game up differently.
#pragma once

#include <string>

#include "app/DataFiles.h"
#include "scenes/Setup.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

// Names the data directory's files and starts writing the log to its file.
DataFiles start_log(const std::string& data_dir);

// Empty when the game is set up; otherwise why the asset folder cannot be played from, and
// nothing is registered.
std::string set_up_game(engine::Engine& engine, const DataFiles& files, const scenes::Options& options,
                        scenes::Preparation content, bool fail_social = false);

}  // namespace app
