// Template builders: the band, the pooled sound source and the level templates read from files.
#pragma once

#include <string>

#include "platform/Engine.h"
#include "puzzle/Level.h"
#include "scenes/Sounds.h"

namespace scenes {

constexpr const char* kBandTemplate = "Bands/RubberBand";
constexpr const char* kAudioSourceTemplate = "Audio/Source";

void register_band_template(engine::Engine& engine);
void register_audio_source_template(engine::Engine& engine);
// Builds the objects of one level (its LevelProperties, numbered cells and posts) under `parent`.
engine::GameObject& build_level(engine::Scene& scene, engine::GameObject* parent, const puzzle::Level& level,
                                const std::string& name);
// Builds one board of every cell of a size, with its pins, for the GridTemplates.
engine::GameObject& build_board(engine::Scene& scene, puzzle::GridSize size);

}  // namespace scenes
