// The game's sound effects, synthesised at start-up so no audio file has to ship.
#pragma once

#include "platform/Audio.h"

namespace scenes {

struct SoundSet {
  engine::AudioClipRef stretch, release, pop, win, celebrate, celebrate_boss;
};

SoundSet make_sounds();
// The same, synthesised once per run, the first time they are asked for (from any thread); every
// load of the game scene shares them, as clips never change.
const SoundSet& sounds();

}  // namespace scenes
