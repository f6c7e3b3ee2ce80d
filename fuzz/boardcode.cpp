// Fuzzes the board code reader: any bytes give a board or a reason, never a crash; a board it
// accepts has exactly one solution, and its own code reads back as the same board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "puzzle/BoardCode.h"
#include "puzzle/Solver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view code(reinterpret_cast<const char*>(data), size);
  puzzle::BoardCodeResult r = puzzle::decode_board_code(code);
  if (!r.ok()) {
    if (r.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (puzzle::solve(*r.value, 2).count != 1) std::abort();
  puzzle::BoardCodeResult again = puzzle::decode_board_code(puzzle::board_code(*r.value));
  if (!again.ok() || !(*again.value == *r.value)) std::abort();
  return 0;
}
