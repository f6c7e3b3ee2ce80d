// Board sizes in cells, columns by rows: x9_12 is 9 columns by 12 rows. The game plays on the
// puzzle model's sizes, so its widths, heights and band reach are the generator's too.
#pragma once

#include "puzzle/Level.h"

namespace taut {

using GridSize = puzzle::GridSize;

}  // namespace taut
