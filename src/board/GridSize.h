// Board sizes in cells, columns by rows: x9_12 is 9 columns by 12 rows.
#pragma once

#include <cstdint>

namespace taut {

enum class GridSize : int32_t { x3_3 = 0, x5_5 = 1, x5_9 = 2, x9_9 = 3, x9_12 = 4 };

}  // namespace taut
