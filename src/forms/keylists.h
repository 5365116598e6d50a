// The exit-key lists the program hands to menukeys and fieldkeys: pairs of
// character code and scan code, one list per use.
#pragma once

#include <array>
#include <cstdint>

#include "platform/keys.h"

namespace zk::exits {

// Forms whose fields end only with F1 (help) and F10 (abort).
inline constexpr std::array<uint8_t, 4> helpAbort{0, scan::f1, 0, scan::f10};
// Forms that ESC ends as well.
inline constexpr std::array<uint8_t, 6> helpAbortEsc{0, scan::f1, 0, scan::f10, 0, chr::esc};
// The main menu.
inline constexpr std::array<uint8_t, 6> mainMenu{0, scan::f1, 0, scan::f10, 0, chr::enter};

}  // namespace zk::exits
