// State of the help viewer that lives in the Kit and survives between calls.
#pragma once

#include <array>
#include <cstdint>

namespace zk {

struct HelpState {
  std::array<uint8_t, 9> outfit{0x02, 0x31, 0xC4, 0x02, 0x3F, 0x30, 0x34, 0x17, 0x31};
  int top = 4;
  int height = 18;
  // Where the previous call ended (for going back with TAB).
  int prevTopic = -1;
  int prevTopLine = 0;
  int prevLink = 1;
};

}  // namespace zk
