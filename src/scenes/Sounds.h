// The game's four sound effects, synthesised at start-up so no audio file has to ship.
#pragma once

#include "platform/Audio.h"

namespace scenes {

struct SoundSet {
  engine::AudioClipRef stretch, release, pop, win;
};

SoundSet make_sounds();

}  // namespace scenes
