// Table-driven parameterised tests: each case struct carries a `what`, which names the test and is
// what the case prints as in the test's listing, instead of its raw bytes.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

// The name generator of INSTANTIATE_TEST_SUITE_P for such a table.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.what;
  }
};

}  // namespace testing_support

// Declares how a case struct prints (found by argument-dependent lookup, so it goes beside the
// struct, in the same namespace).
#define TAUT_CASE_PRINTS_ITS_NAME(Case) \
  [[maybe_unused]] inline void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
