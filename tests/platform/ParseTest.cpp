// Numbers from text: what counts as one number, and that a failure leaves the target untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Parse.h"

namespace {

struct Case {
  const char* text;
  bool ok;
  double value;  // when ok
};

const Case kCases[] = {
    {"2", true, 2},          {"-0.5", true, -0.5},   {"1e3", true, 1000},     {".25", true, 0.25},
    {"0", true, 0},          {"", false, 0},         {"1.5s", false, 0},      {"abc", false, 0},
    {"1 2", false, 0},       {"-", false, 0},        {"1e999", false, 0},     {"0x", false, 0},
};

TEST(ParseTest, WholeTextIsOneNumberOrNothingIsWritten) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    double d = 42;
    float f = 42;
    EXPECT_EQ(engine::parse_double(c.text, d), c.ok);
    EXPECT_EQ(engine::parse_float(c.text, f), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d, c.value);
      EXPECT_FLOAT_EQ(f, static_cast<float>(c.value));
    } else {
      EXPECT_EQ(d, 42);
      EXPECT_EQ(f, 42);
    }
  }
}

TEST(ParseTest, RangeIsTheTargetTypes) {
  // Fits a double, not a float: the float parse must say so instead of returning infinity.
  double d = 0;
  float f = 7;
  EXPECT_TRUE(engine::parse_double("1e39", d));
  EXPECT_DOUBLE_EQ(d, 1e39);
  EXPECT_FALSE(engine::parse_float("1e39", f));
  EXPECT_EQ(f, 7);
}

TEST(ParseTest, ReadsOnlyTheViewNotWhatFollowsIt) {
  const std::string line = "12345";
  double d = 0;
  ASSERT_TRUE(engine::parse_double(std::string_view(line).substr(0, 2), d));
  EXPECT_DOUBLE_EQ(d, 12);
}

}  // namespace
