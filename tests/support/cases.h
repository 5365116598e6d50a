// Names for the cases of parameterised tests. A case struct gets a PrintTo
// that says what the case is; CaseName turns that text into the test's name,
// so gtest, ctest -N and --gtest_filter all show the same readable name
// instead of an index or the bytes of the struct.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zk::test {

// text as a test name: letters and digits kept, German umlauts spelled out,
// every other run of characters one '_'.
std::string testName(std::string_view text);

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return testName(::testing::PrintToString(info.param));
  }
};

}  // namespace zk::test
