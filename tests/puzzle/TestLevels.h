// Small helpers for building boards in the puzzle tests from a picture of the grid.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "puzzle/LevelFile.h"

namespace puzzle_test {

// "size x3_3" plus the rows, through the real reader so tests see what a file would give.
inline puzzle::Level board(const std::string& size, const std::string& rows, const std::string& posts = "") {
  std::string text = "size " + size + "\ngrid\n" + rows;
  if (!posts.empty()) text += "posts\n" + posts;
  puzzle::LoadResult r = puzzle::parse_level(text, "test.level");
  EXPECT_TRUE(r.ok()) << r.message();
  return r.level.value_or(puzzle::Level{});
}

}  // namespace puzzle_test
