#include "platform/term_render.h"

#include <curses.h>

#include <cwchar>

#include "platform/cp437.h"

namespace zk::term {

Look lookFor(uint8_t attr, int colours) {
  int fg = attr & 0x0F, bg = attr >> 4;
  Look l;
  if (colours >= 16) {
    l.fg = ansiColour(fg);
    l.bg = ansiColour(bg);
  } else if (colours >= 8) {
    // Bright foregrounds become bold; bright backgrounds fold to normal.
    l.fg = ansiColour(fg & 7);
    l.bg = ansiColour(bg & 7);
    l.bold = (fg & 8) != 0;
  } else {
    // No colours: a light background reads as reverse video.
    l.fg = l.bg = -1;
    l.reverse = bg == 7 || bg >= 9;
    l.bold = (fg & 8) != 0 && !l.reverse;
  }
  return l;
}

void Renderer::start() {
  colours_ = 0;
  if (has_colors() && start_color() == OK) colours_ = COLORS >= 16 ? COLORS : 8;
  pairs_.fill(0);
  nextPair_ = 1;
  // Glyphs that would not take exactly one column are shown as '?'.
  for (int i = 0; i < 256; ++i) {
    auto g = static_cast<wchar_t>(cp437::glyphs[static_cast<std::size_t>(i)]);
    glyph_[static_cast<std::size_t>(i)] = ::wcwidth(g) == 1 ? g : L'?';
  }
  valid_ = false;
}

short Renderer::pairFor(const Look& look) {
  if (look.fg < 0) return 0;
  auto key = static_cast<std::size_t>((look.fg & 15) + 16 * (look.bg & 15));
  if (pairs_[key] != 0) return pairs_[key];
  if (nextPair_ >= COLOR_PAIRS || nextPair_ <= 0) {
    // Out of pairs: settle for a pair already made with the same background.
    for (std::size_t f = 0; f < 16; ++f) {
      if (short p = pairs_[f + 16 * static_cast<std::size_t>(look.bg & 15)]) return p;
    }
    return 0;
  }
  if (init_pair(nextPair_, static_cast<short>(look.fg), static_cast<short>(look.bg)) != OK) return 0;
  pairs_[key] = nextPair_;
  return nextPair_++;
}

void Renderer::draw(const Screen& screen) {
  if (!valid_) {
    clearok(curscr, TRUE);
    erase();
  }
  const auto& cells = screen.cells();
  for (int i = 0; i < Screen::size; ++i) {
    const Cell& c = cells[static_cast<std::size_t>(i)];
    if (valid_ && shown_[static_cast<std::size_t>(i)] == c) continue;
    Look l = lookFor(c.attr, colours_);
    attr_t a = A_NORMAL;
    if (l.bold) a |= A_BOLD;
    if (l.reverse) a |= A_REVERSE;
    wchar_t text[2] = {glyph_[c.ch], L'\0'};
    cchar_t cc;
    setcchar(&cc, text, a, pairFor(l), nullptr);
    // The bottom-right cell reports an error because the cursor cannot move
    // on; the cell is drawn all the same.
    mvadd_wch(i / Screen::cols, i % Screen::cols, &cc);
    shown_[static_cast<std::size_t>(i)] = c;
  }
  valid_ = true;
  if (screen.cursorVisible()) {
    curs_set(1);
    move(screen.cursorRow - 1, screen.cursorCol - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

}  // namespace zk::term
