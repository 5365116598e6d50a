// Draws the cell screen on the current curses terminal. It keeps a copy of
// what the terminal shows so that only changed cells are sent, and writes
// them itself: curses would end every refresh by resetting the attributes,
// which costs more than the cells a keystroke changes.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
  // Call after the curses terminal is set up; fd is where curses writes.
  void start(int fd = STDOUT_FILENO);
  // Brings the terminal up to date with the screen.
  void draw(const Screen& screen);
  // Forget what the terminal shows: the next draw repaints every cell.
  void invalidate() { valid_ = false; }
  int colours() const { return colours_; }
  // Call before curses gives the terminal back (endwin).
  void release();

  // Whether the terminal repeats a glyph (rep) is asked, not taken from its
  // description alone: some (multiplexers among them) repeat only ASCII
  // characters, or nothing. The question writes a few glyphs on the second
  // row, which the next draw overwrites, and asks where the cursor is; the
  // answer comes back as input, one of four strings. Until it comes nothing
  // is repeated. Nothing to ask where the description has no repeat or no
  // cursor report.
  struct RepeatQuestion {
    std::string bytes;
    // By what the terminal repeats: nothing, ASCII, longer glyphs, both.
    std::array<std::string, 4> answers;
  };
  std::optional<RepeatQuestion> repeatQuestion();
  // The answer that came back, by its index.
  void repeatAnswered(int answer);

 private:
  struct Caps {
    std::string cup, hpa, cuf, cuf1, cub1, cr, clear, ed, el, ech, rmam, smam;
    // The repeat that follows a written glyph: rep without its character
    // (empty when the terminal has none, or sends it otherwise).
    std::string rep;
    std::string u6, u7;  // the cursor report and the question for it
    bool bce = false;    // erasing fills with the current background
    std::string sgr0, bold, rev, setaf, setab;
    bool pcOrder = false;          // setf/setb instead of setaf/setab
    bool lastCellScrolls = false;  // auto margins without the wrap delay
  };
  short pairFor(const Look& look);
  void loadCaps();
  void repaint();
  // False when the rest of the screen was done at once.
  bool drawRow(const Screen& screen, int row);
  // Erases a run of blanks from the cursor instead of writing it, when that
  // is shorter: the cells done, 0 for none, -1 for the rest of the screen.
  int eraseFrom(const Screen& screen, int row, int col);
  // Writes a run of the same cell as one glyph and a repeat, when that is
  // shorter: the cells done, 0 for none.
  int repeatFrom(const Screen& screen, int row, int col);
  // How many cells from col on (at most to the row's end) equal the cell at
  // col, the last of them one the terminal does not show yet.
  int runFrom(const Screen& screen, int row, int col) const;
  // What follows a glyph to write it `times` more times.
  std::string repeatBytes(int times) const;
  // The terminal has been found to repeat the glyph.
  bool repeats(const std::string& glyph) const;
  // The shortest bytes that take the cursor there.
  std::string moveBytes(int row, int col) const;
  void moveTo(int row, int col);
  // Bytes that would rewrite the cells from col up to (not including) to in
  // the current look, or an empty string when that is not possible.
  std::string rewriteOf(const Screen& screen, int row, int col, int to) const;
  void setLook(uint8_t attr);
  std::string colour(const std::string& cap, int ansi) const;
  void putCell(int row, int col, Cell c);

  std::array<Cell, Screen::size> shown_{};
  bool valid_ = false;
  int fd_ = STDOUT_FILENO;
  int colours_ = 0;
  std::array<short, 256> pairs_{};  // by fg + 16 * bg of the Look; 0 = none yet
  short nextPair_ = 1;
  std::array<std::string, 256> glyph_{};  // each CP437 byte in the terminal's encoding
  Caps caps_;
  std::string out_;
  int row_ = -1, col_ = -1;  // where the terminal's cursor is (-1: unknown)
  // Glyphs the terminal has been found to repeat: of one byte, of more.
  bool repeatsAscii_ = false, repeatsLonger_ = false;
  // What the terminal writes with; plain is after a reset (no colour set).
  static constexpr Look plain{-2, -2, false, false};
  Look look_ = plain;
  bool lookKnown_ = false;
};

}  // namespace zk::term
