// What the evaluation and the statistics share on the screen.
#pragma once

#include <string_view>

#include "screenkit/kit.h"

namespace zk {

inline constexpr std::string_view trainFrameTitle = " D A T E I  -  T R A I N I N G E R G E B N I S S E ";

// The notice that the file holds no record of the rider asked for.
void noRiderRecords(Kit& kit);

}  // namespace zk
