// Where the board lies in the world and the names its parts answer to. Templates, bands, input,
// autoplay and tests all place and read the board through this one file.
#pragma once

#include <string_view>

#include <algorithm>
#include <cmath>

#include "platform/InputScript.h"
#include "platform/Math.h"
#include "puzzle/Level.h"

namespace taut::board {

// Cells are unit squares in the x-z plane: columns run along +x and rows along -z from the
// top-left post at the origin, so post (i, j) stands at x = i, z = -j.
constexpr float column_x(float col) { return col; }
constexpr float row_z(float row) { return -row; }
constexpr float column_of(float x) { return x; }
constexpr float row_of(float z) { return -z; }

// Bands, their corners and their edge boxes float at this height above the cells.
inline constexpr float kBandHeight = 0.25f;
// Height of the cells' top faces, where the pointer's ray meets the board.
inline constexpr float kBoardSurface = 0.15f;

// What input scripts call the board, and the surface their board points lie on: "press board 1.5 -0.5".
inline constexpr engine::ScriptPlane kScriptBoard{"board", kBoardSurface};

// Physics layers of the board's parts.
inline constexpr int kBoardLayer = 8;  // cells: the pointer's ray tests this layer only
inline constexpr int kPostLayer = 9;
inline constexpr int kBandLayer = 10;

// Tags the game looks its parts up by.
inline constexpr std::string_view kPostTag = "Pole";
inline constexpr std::string_view kCellTag = "Grid";
inline constexpr std::string_view kBandTag = "RubberBand";
inline constexpr std::string_view kBandEdgeTag = "RubberLine";

// A board point (x, z) for a position given in columns and rows; fractions reach inside cells.
constexpr engine::Vec2 board_point(float col, float row) { return {column_x(col), row_z(row)}; }

constexpr engine::Vec3 post_position(int i, int j, float y = 0) {
  return {column_x(static_cast<float>(i)), y, row_z(static_cast<float>(j))};
}
constexpr engine::Vec3 cell_centre(int col, int row, float y = 0) {
  return {column_x(col + 0.5f), y, row_z(row + 0.5f)};
}
constexpr engine::Vec3 board_centre(int width, int height, float y = 0) {
  return {column_x(width * 0.5f), y, row_z(height * 0.5f)};
}

// The post nearest a world position.
inline puzzle::Corner post_at(engine::Vec3 p) {
  return {static_cast<int>(std::lround(column_of(p.x))), static_cast<int>(std::lround(row_of(p.z)))};
}

// The cells a band between two posts covers, from the posts' world positions.
inline puzzle::Rect rect_between_posts(engine::Vec3 a, engine::Vec3 b) {
  const puzzle::Corner p = post_at(a), q = post_at(b);
  const int i0 = std::min(p.i, q.i), j0 = std::min(p.j, q.j);
  return {i0, j0, std::max(p.i, q.i) - i0, std::max(p.j, q.j) - j0};
}

}  // namespace taut::board
