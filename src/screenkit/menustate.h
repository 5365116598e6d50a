// State of the menu module that lives in the Kit.
#pragma once

#include <array>
#include <cstdint>

namespace zk {

struct MenuState {
  // The current palette (15 values), starting as preset 1.
  std::array<uint8_t, 15> palette{0xB1, 0x11, 0x00, 0x3F, 0x30, 0x34, 0x0F, 0x01,
                                  0x30, 0x02, 0x30, 0x30, 0x34, 0x0F, 0x37};
  int depth = 0;                // open pop-ups
  std::array<bool, 11> open{};  // per depth level: its window is on screen
  int group = 1;                // current bar group, kept between calls
  int menugroup = 0;
  int menuitem = 0;
  int endKey = 0;                      // ending key of the last pop-up (13 or 27)
  std::array<uint8_t, 50> exitKeys{};  // pairs (character code, scan code)
};

}  // namespace zk
