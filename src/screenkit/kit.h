// The screen kit's whole state. A fresh Kit is a fresh program: the F10
// restart and every test start from one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screenkit/editstate.h"
#include "screenkit/helpstate.h"
#include "screenkit/menustate.h"

namespace zk {

struct WindowSlot {
  uint8_t row = 0, col = 0, rows = 0, cols = 0, colour = 0, shadow = 0;
  // What lay under the window (and its shadow), row by row.
  int saveRow = 0, saveCol = 0, saveRows = 0, saveCols = 0;
  std::vector<Cell> saved;
};

struct Kit {
  explicit Kit(Host& h) : host(h) {}
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  Host& host;
  Screen screen;
  Keyboard keyboard;

  std::array<WindowSlot, 51> slots{};  // 1 ... 50
  int windowcount = 0;
  int kitError = 0;

  uint8_t textAttr = 7;  // colour of plain output
  // The pair statusline reuses when called with two zero attributes.
  uint8_t statusAttr = statusKeyColour, statusHiattr = statusColour;
  int adapter = -1;  // adapter class once asked

  MenuState menu;
  EditorState editor;
  HelpState help;
};

}  // namespace zk
