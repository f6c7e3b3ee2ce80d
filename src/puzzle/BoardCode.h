// A board as a short code a player can pass on: its size, numbers and posts packed into bits,
// checksummed, and written in the URL-safe base64 alphabet, so it fits in a link or a message.
// Only the board travels: the grade a level was made for is not part of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/Level.h"
#include "util/Read.h"

namespace puzzle {

// The error says what is wrong with the code.
using BoardCodeResult = util::Read<Level>;

// The longest code any board of the game's sizes has; a longer one is refused unread.
std::size_t max_board_code_length();

// Empty for a board of a size the game has no board for: a code is for passing on a board to play.
std::string board_code(const Level& level);

// The board of a code, refused when the code is damaged, too long, or describes a board without
// exactly one solution: a code that is played is always a real puzzle.
BoardCodeResult decode_board_code(std::string_view code);

}  // namespace puzzle
