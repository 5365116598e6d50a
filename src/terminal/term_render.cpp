#include "terminal/term_render.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/files.h"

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

namespace {

// Where the terminal's bytes collect while a draw runs; curses hands its
// attribute changes to a plain function, hence the pointer.
std::string* sink = nullptr;

int toSink(int ch) {
  sink->push_back(static_cast<char>(ch));
  return ch;
}

int toNowhere(int ch) { return ch; }

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// A capability with its parameters filled in (padding still in it).
std::string filled(const std::string& cap, int p1, int p2 = 0) {
  if (cap.empty()) return {};
  char* s = tparm(const_cast<char*>(cap.c_str()), p1, p2);
  return s != nullptr ? std::string(s) : std::string();
}

void emit(const std::string& s) {
  if (!s.empty()) tputs(s.c_str(), 1, toSink);
}

}  // namespace

void Renderer::start(int fd) {
  fd_ = fd;
  colours_ = 0;
  if (has_colors() && start_color() == OK) colours_ = COLORS >= 16 ? COLORS : 8;
  pairs_.fill(0);
  nextPair_ = 1;
  // Glyphs that would not take exactly one column are shown as '?'.
  for (std::size_t i = 0; i < 256; ++i) {
    auto g = static_cast<wchar_t>(cp437::glyphs[i]);
    if (::wcwidth(g) != 1) g = L'?';
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t n = std::wcrtomb(bytes, g, &state);
    glyph_[i] = n == static_cast<std::size_t>(-1) ? std::string("?") : std::string(bytes, n);
  }
  loadCaps();
  // Curses clears the screen on its first refresh: let that happen now, so
  // that it never wipes what draw() sends later.
  refresh();
  valid_ = false;
  row_ = col_ = -1;
  lookKnown_ = false;
  repeatsAscii_ = repeatsLonger_ = false;
}

void Renderer::loadCaps() {
  caps_.cup = capability("cup");
  caps_.hpa = capability("hpa");
  caps_.cuf = capability("cuf");
  caps_.cuf1 = capability("cuf1");
  caps_.cub1 = capability("cub1");
  caps_.cr = capability("cr");
  caps_.clear = capability("clear");
  caps_.ed = capability("ed");
  caps_.el = capability("el");
  caps_.ech = capability("ech");
  caps_.bce = tigetflag(const_cast<char*>("bce")) > 0;
  caps_.sgr0 = capability("sgr0");
  caps_.bold = capability("bold");
  caps_.rev = capability("rev");
  caps_.setaf = capability("setaf");
  caps_.setab = capability("setab");
  // Terminals without the ANSI colour strings number their colours in the
  // PC order.
  if (caps_.setaf.empty() || caps_.setab.empty()) {
    caps_.setaf = capability("setf");
    caps_.setab = capability("setb");
    caps_.pcOrder = true;
  }
  // The repeat is used only where it writes its character first, as
  // itself: the glyph, which may take several bytes, is written in its place.
  const std::string rep = capability("rep");
  const std::string x = filled(rep, 'x', 3), y = filled(rep, 'y', 3);
  caps_.rep = x.size() > 1 && x[0] == 'x' && y[0] == 'y' && x.substr(1) == y.substr(1) ? rep : std::string();
  caps_.u6 = capability("u6");
  caps_.u7 = capability("u7");
  caps_.rmam = capability("rmam");
  caps_.smam = capability("smam");
  caps_.lastCellScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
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
  out_.clear();
  sink = &out_;
  const bool cursor = screen.cursorVisible();
  // Curses sends the cursor switch at once: hidden before the cells change,
  // shown once they are all there.
  if (!cursor) curs_set(0);
  if (!valid_) repaint();
  for (int row = 0; row < Screen::rows && drawRow(screen, row); ++row) {
  }
  if (cursor)
    moveTo(std::clamp(screen.cursorRow, 1, Screen::rows) - 1, std::clamp(screen.cursorCol, 1, Screen::cols) - 1);
  sink = nullptr;
  if (!out_.empty()) writeAll(fd_, out_);
  if (cursor) curs_set(1);
  valid_ = true;
  // Curses does not know what the terminal shows now: a refresh of its own
  // (the size notice, the return from a hand-over) must start afresh.
  clearok(curscr, TRUE);
}

void Renderer::release() {
  // Curses ends by clearing the bottom line from where it believes the
  // cursor to be; it has not seen our moves, so it is told by an absolute
  // one (which it sends through stdio's standard output).
  mvcur(-1, -1, Screen::rows - 1, 0);
  std::fflush(stdout);
  row_ = col_ = -1;
  valid_ = false;
}

// Plain attributes and an empty terminal, then every cell anew.
void Renderer::repaint() {
  emit(caps_.sgr0);
  look_ = plain;
  lookKnown_ = true;
  vid_puts(A_NORMAL, 0, nullptr, toNowhere);
  emit(caps_.clear);
  row_ = col_ = caps_.clear.empty() ? -1 : 0;
}

bool Renderer::drawRow(const Screen& screen, int row) {
  const auto& cells = screen.cells();
  for (int col = 0; col < Screen::cols; ++col) {
    auto i = static_cast<std::size_t>(row * Screen::cols + col);
    const Cell& c = cells[i];
    if (valid_ && shown_[i] == c) continue;
    if (row == row_ && col_ >= 0 && col_ < col) {
      // Across a few unchanged cells, writing them again may be shorter
      // than moving the cursor.
      std::string again = rewriteOf(screen, row, col_, col);
      if (!again.empty() && again.size() <= moveBytes(row, col).size()) {
        out_ += again;
        col_ = col;
      }
    }
    moveTo(row, col);
    setLook(c.attr);
    int erased = eraseFrom(screen, row, col);
    if (erased < 0) return false;
    if (erased == 0) erased = repeatFrom(screen, row, col);
    if (erased > 0) {
      col += erased - 1;
      continue;
    }
    putCell(row, col, c);
    shown_[i] = c;
  }
  return true;
}

int Renderer::eraseFrom(const Screen& screen, int row, int col) {
  const auto& cells = screen.cells();
  const auto at = static_cast<std::size_t>(row * Screen::cols + col);
  const Cell blank = cells[at];
  // Erasing leaves blanks in the current background; reverse video would
  // not be kept.
  if (glyph_[blank.ch] != " " || look_.reverse || !(caps_.bce || look_.bg < 0)) return 0;
  int run = 1;
  while (col + run < Screen::cols && cells[at + static_cast<std::size_t>(run)] == blank) ++run;
  auto mark = [&](std::size_t from, std::size_t to) { std::fill(shown_.begin() + from, shown_.begin() + to, blank); };
  if (col + run == Screen::cols) {
    auto rest = at + static_cast<std::size_t>(run);
    if (!caps_.ed.empty() && std::all_of(cells.begin() + rest, cells.end(), [&](Cell c) { return c == blank; })) {
      emit(caps_.ed);  // the rest of the screen at once
      mark(at, cells.size());
      return -1;
    }
    if (!caps_.el.empty() && static_cast<std::size_t>(run) > caps_.el.size()) {
      emit(caps_.el);
      mark(at, rest);
      return run;
    }
    return 0;
  }
  std::string ech = filled(caps_.ech, run);
  std::string skip = filled(caps_.cuf, run);
  if (ech.empty() || skip.empty() || static_cast<std::size_t>(run) <= ech.size() + skip.size()) return 0;
  // Repeating the blank moves the cursor on as well.
  const int repeated = repeats(" ") ? runFrom(screen, row, col) : 0;
  if (repeated >= 2 && 1 + repeatBytes(repeated - 1).size() <= ech.size() + skip.size()) return 0;
  emit(ech);  // the cursor stays where it is
  mark(at, at + static_cast<std::size_t>(run));
  return run;
}

int Renderer::runFrom(const Screen& screen, int row, int col) const {
  const auto& cells = screen.cells();
  const auto at = static_cast<std::size_t>(row * Screen::cols + col);
  // The bottom-right cell of a terminal that would scroll there is written
  // on its own.
  const int end = row == Screen::rows - 1 && caps_.lastCellScrolls ? Screen::cols - 1 : Screen::cols;
  int run = 1;
  while (col + run < end && cells[at + static_cast<std::size_t>(run)] == cells[at]) ++run;
  // Cells at the end of the run that the terminal shows already are left.
  while (run > 1 && valid_ && shown_[at + static_cast<std::size_t>(run) - 1] == cells[at]) --run;
  return run;
}

std::string Renderer::repeatBytes(int times) const {
  if (caps_.rep.empty() || times < 1) return {};
  return filled(caps_.rep, 'x', times + 1).substr(1);
}

std::optional<Renderer::RepeatQuestion> Renderer::repeatQuestion() {
  // The report is understood in its usual form only ("ESC [ row ; column R",
  // counted from 1): its parameters have no order of their own to fill in.
  if (caps_.rep.empty() || caps_.u6 != "\033[%i%d;%dR" || caps_.u7.empty()) return std::nullopt;
  // From the second row's start: a letter repeated once, then the backdrop's
  // glyph repeated twice. Where the cursor ends tells which repeats worked.
  RepeatQuestion q;
  q.bytes = filled(caps_.cup, 1, 0) + "x" + repeatBytes(1) + glyph_[0xB0] + repeatBytes(2) + caps_.u7;
  for (int answer = 0; answer < 4; ++answer) {
    q.answers[static_cast<std::size_t>(answer)] = "\033[2;" + std::to_string(3 + answer) + "R";
  }
  // The glyphs stand where the next draw writes anew.
  invalidate();
  row_ = col_ = -1;
  return q;
}

void Renderer::repeatAnswered(int answer) {
  repeatsAscii_ = (answer & 1) != 0;
  repeatsLonger_ = (answer & 2) != 0;
}

bool Renderer::repeats(const std::string& glyph) const {
  return !caps_.rep.empty() && (glyph.size() == 1 ? repeatsAscii_ : repeatsLonger_);
}

int Renderer::repeatFrom(const Screen& screen, int row, int col) {
  const auto at = static_cast<std::size_t>(row * Screen::cols + col);
  const Cell c = screen.cells()[at];
  const std::string& glyph = glyph_[c.ch];
  if (!repeats(glyph)) return 0;
  const int run = runFrom(screen, row, col);
  const std::string again = repeatBytes(run - 1);
  if (run < 2 || again.empty() || again.size() >= glyph.size() * static_cast<std::size_t>(run - 1)) return 0;
  out_ += glyph;
  emit(again);
  std::fill(shown_.begin() + static_cast<long>(at), shown_.begin() + static_cast<long>(at) + run, c);
  // At the right margin the terminal may or may not have moved on yet.
  col_ = col + run < Screen::cols ? col + run : -1;
  if (col_ < 0) row_ = -1;
  return run;
}

std::string Renderer::rewriteOf(const Screen& screen, int row, int col, int to) const {
  if (!lookKnown_) return {};
  std::string bytes;
  for (int k = col; k < to; ++k) {
    const Cell& c = screen.cells()[static_cast<std::size_t>(row * Screen::cols + k)];
    if (!(lookFor(c.attr, colours_) == look_)) return {};
    bytes += glyph_[c.ch];
  }
  return bytes;
}

std::string Renderer::moveBytes(int row, int col) const {
  std::string best = filled(caps_.cup, row, col);
  if (row != row_ || col_ < 0) return best;
  auto consider = [&](const std::string& bytes) {
    if (!bytes.empty() && bytes.size() < best.size()) best = bytes;
  };
  // One-column steps, as many as are shorter than the best move so far.
  auto steps = [&](const std::string& step, int n) {
    if (step.empty() || step.size() * static_cast<std::size_t>(n) >= best.size()) return;
    std::string bytes;
    for (int k = 0; k < n; ++k) bytes += step;
    best = bytes;
  };
  consider(filled(caps_.hpa, col));
  if (col == 0) consider(caps_.cr);
  if (col > col_) {
    consider(filled(caps_.cuf, col - col_));
    steps(caps_.cuf1, col - col_);
  } else if (col < col_) {
    steps(caps_.cub1, col_ - col);
  }
  return best;
}

void Renderer::moveTo(int row, int col) {
  if (row == row_ && col == col_) return;
  emit(moveBytes(row, col));
  row_ = row;
  col_ = col;
}

void Renderer::setLook(uint8_t attr) {
  const Look l = lookFor(attr, colours_);
  if (lookKnown_ && l == look_) return;
  // Only a reset takes bold or reverse away; colours follow it anew.
  const bool reset = !lookKnown_ || (look_.bold && !l.bold) || (look_.reverse && !l.reverse);
  if (reset) {
    emit(caps_.sgr0);
    look_ = plain;
  }
  if (l.bold && !look_.bold) emit(caps_.bold);
  if (l.reverse && !look_.reverse) emit(caps_.rev);
  if (l.fg >= 0 && l.fg != look_.fg) emit(colour(caps_.setaf, l.fg));
  if (l.bg >= 0 && l.bg != look_.bg) emit(colour(caps_.setab, l.bg));
  look_ = l;
  lookKnown_ = true;
  // Curses is told what is set, without sending anything, so that it gives
  // the terminal back in plain attributes at the end.
  attr_t a = A_NORMAL;
  if (l.bold) a |= A_BOLD;
  if (l.reverse) a |= A_REVERSE;
  vid_puts(a, pairFor(l), nullptr, toNowhere);
}

std::string Renderer::colour(const std::string& cap, int ansi) const {
  return filled(cap, caps_.pcOrder ? ansiColour(ansi) : ansi);
}

void Renderer::putCell(int row, int col, Cell c) {
  const bool last = row == Screen::rows - 1 && col == Screen::cols - 1;
  if (last && caps_.lastCellScrolls) {
    // Writing the bottom-right cell would scroll this terminal up a line,
    // unless its automatic margins are off for that one cell.
    if (caps_.rmam.empty()) return;
    emit(caps_.rmam);
    out_ += glyph_[c.ch];
    emit(caps_.smam);
  } else {
    out_ += glyph_[c.ch];
  }
  // At the right margin the terminal may or may not have moved on yet.
  col_ = col + 1 < Screen::cols ? col + 1 : -1;
  if (col_ < 0) row_ = -1;
}

}  // namespace zk::term
