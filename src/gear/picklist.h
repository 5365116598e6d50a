// A list in a window to choose one line from: the tyre list and the list of
// saved bikes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screenkit/kit.h"

namespace zk {

struct PickList {
  std::string_view title;
  std::vector<std::string> lines;
  std::size_t start = 0;    // the line the bar starts on
  std::string_view status;  // the status line to put back after the help
};

// Up/Down, PgUp/PgDn, Home/End move the bar, a long list scrolling under
// it; ENTER takes the line under the bar, ESC gives up (nothing). F1 shows
// the help on shifting, F10 aborts. The window closes again either way.
std::optional<std::size_t> pickLine(Kit& kit, const PickList& list);

}  // namespace zk
