// A fixture that runs the gear calculator's input block on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gear/bikes.h"
#include "gear/gear.h"
#include "support/harness.h"

namespace zk::test {

class GearRun : public testing::Test {
 protected:
  GearRun() : host(dir.path), kit(host) {}

  // Runs gearcalc on the keys; true when it returned, false when the keys
  // ran out first.
  bool run(std::string_view keys, int16_t printer = 0) {
    host.keys(keys);
    printeron = printer;
    return runWithKit(host, kit, [&] { gearcalc(kit, printeron); });
  }

  std::string at(int r, int c, int n) const { return test::at(kit.screen, r, c, n); }
  std::string row(int r) const { return at(r, 1, 80); }
  uint8_t attr(int r, int c) const { return kit.screen.get(r, c).attr; }
  std::string screen() const { return screenText(kit.screen); }

  TempDir dir;
  HeadlessHost host;
  Kit kit;
  int16_t printeron = 0;
};

}  // namespace zk::test
