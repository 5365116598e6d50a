// What the evaluation and the statistics tests share: a kit on a scratch
// folder, the rider asked for, the training file and the printer switch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless.h"
#include "screenkit/kit.h"
#include "screenkit/windows.h"
#include "support/harness.h"
#include "support/records.h"

namespace zk::test {

struct TrainingScreen : ::testing::Test {
  TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  std::string rider = pad("Anna Schmidt", 27);
  std::string file = "LOG.TRA";
  int16_t printeron = 0;

  // Runs fn on the grey work area; true when it returned, false when the
  // keys ran out.
  bool returns(const std::function<void()>& fn) {
    color(kit, 7, 1);
    return runWithKit(host, kit, fn);
  }
  std::string at(int row, int col, int n) { return test::at(kit.screen, row, col, n); }
};

}  // namespace zk::test
