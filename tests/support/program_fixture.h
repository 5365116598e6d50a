// A fixture that runs the whole program on the headless host in a
// temporary directory, keeping the shell state the main menu last saw.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "shell/state.h"
#include "support/harness.h"

namespace zk::test {

struct ProgramFixture : ::testing::Test {
  TempDir dir;
  HeadlessHost host{dir.path};
  ShellState st;

  ProgramRun run(std::string_view keys) {
    host.keys(keys);
    return runProgram(host, st);
  }
  // Whether the screen of the last key wait holds text.
  static bool shows(const ProgramRun& r, std::string_view text) {
    return r.screenAtStop.find(text) != std::string::npos;
  }
  // Runs keys to their end, the program still waiting for a key, and
  // whether the screen of that wait holds text.
  ::testing::AssertionResult showsAfter(std::string_view keys, std::string_view text) {
    const ProgramRun r = run(keys);
    if (!r.keysRanOut) return ::testing::AssertionFailure() << "the program ended before the keys ran out";
    if (!shows(r, text)) return ::testing::AssertionFailure() << "no \"" << text << "\" on\n" << r.screenAtStop;
    return ::testing::AssertionSuccess();
  }
};

}  // namespace zk::test
