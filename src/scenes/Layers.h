// Layers and tags the scenes and the game agree on.
#pragma once

namespace scenes {

constexpr int kBoardLayer = 8;  // cells: the pointer's ray tests this layer only
constexpr int kPostLayer = 9;
constexpr int kBandLayer = 10;

// Height of the cells' top faces, where the pointer's ray meets the board (and where the tiles'
// tops are drawn, so a press lands where the player sees the board).
constexpr float kBoardSurface = 0.15f;

}  // namespace scenes
