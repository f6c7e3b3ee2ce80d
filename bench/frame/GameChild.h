// The child modes of the frame benchmark: the binary started again to measure a fresh process.
#pragma once

inline constexpr const char* kChildFlag = "--game-child=";

// "first-second@EXEC": start the game in a window, present one frame, then the rest of the
// first second after EXEC (the parent's monotonic clock at the start, in nanoseconds); print the
// monotonic clock at the first frame, the slowest frame after it and the number of them. "memory-run": 800 windowed
// frames of the busy board, then print the process's peak resident memory in KiB. "idle-board" and
// "idle-menu": the game's own window loop left alone on a fresh board or on the title menu, then
// print the CPU time of the whole process over the measured seconds (ms), the frames drawn and
// the frames run in them. Returns the exit status.
int run_game_child(const char* mode);
