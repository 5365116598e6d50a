// State of the editor module that lives in the Kit.
#pragma once

#include <array>
#include <cstdint>

namespace zk {

struct EditorState {
  std::array<uint8_t, 50> exitKeys{};  // editfields' own exit key list
};

}  // namespace zk
