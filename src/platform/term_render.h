// Draws the cell screen on the current curses terminal. It keeps a copy of
// what the terminal shows so that only changed cells are sent.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace zk::term {

// PC colour number (1 = blue, 4 = red) to curses/ANSI order (1 = red,
// 4 = blue) and back: bits 0 and 2 trade places.
constexpr int ansiColour(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// How one PC attribute is shown with the colours the terminal has.
struct Look {
  int fg = 7, bg = 0;  // curses colour numbers (-1: none)
  bool bold = false, reverse = false;
  bool operator==(const Look&) const = default;
};
// colours: 16 (or more), 8 or 0.
Look lookFor(uint8_t attr, int colours);

class Renderer {
 public:
  // Call after the curses terminal is set up.
  void start();
  // Brings the terminal up to date with the screen and refreshes it.
  void draw(const Screen& screen);
  // Forget what the terminal shows: the next draw repaints every cell.
  void invalidate() { valid_ = false; }
  int colours() const { return colours_; }

 private:
  short pairFor(const Look& look);
  std::array<Cell, Screen::size> shown_{};
  bool valid_ = false;
  int colours_ = 0;
  std::array<short, 256> pairs_{};  // by fg + 16 * bg of the Look; 0 = none yet
  short nextPair_ = 1;
  std::array<wchar_t, 256> glyph_{};
};

}  // namespace zk::term
