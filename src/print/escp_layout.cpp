#include "print/escp_layout.h"

#include <algorithm>

#include "platform/cp437.h"

namespace zk::escp {

namespace {

bool blank(uint8_t ch) { return ch == ' ' || ch == 0xFF; }

}  // namespace

void Layouter::feed(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    if (esc_ == Esc::none) {
      byte(b);
    } else {
      escapeByte(b);
    }
  }
}

void Layouter::finish() {
  // A sequence cut off by the end of the bytes is dropped.
  esc_ = Esc::none;
  if (printed_) eject();
  page_ = Page{};
  printed_ = false;
}

void Layouter::byte(uint8_t b) {
  switch (b) {
    case 13: col_ = 0; break;
    case 10: linefeed(); break;
    case 12: formfeed(); break;
    case 9: col_ = std::min(sheetColumns, (col_ / 8 + 1) * 8); break;
    case 27: esc_ = Esc::command; break;
    default:
      if (b >= 32) glyph(b);
      break;
  }
}

void Layouter::escapeByte(uint8_t b) {
  switch (esc_) {
    case Esc::command: command(b); break;
    case Esc::skip:
      if (--skip_ == 0) esc_ = Esc::none;
      break;
    case Esc::pageLength:  // ESC C n: lines; ESC C NUL n: inches
      esc_ = Esc::none;
      if (b == 0) skipping(1);
      break;
    case Esc::tabStops:  // up to 64 stops, ended by NUL
      if (b == 0) {
        esc_ = Esc::none;
      } else if (++skip_ == 64) {
        skipping(1);
      }
      break;
    case Esc::imageCount:  // nL nH, then the columns
      params_[got_++] = b;
      if (got_ == 2) skipping(params_[0] + 256u * params_[1]);
      break;
    case Esc::graphicsCount: {  // m nL nH, then the columns of m's width
      params_[got_++] = b;
      if (got_ < 3) break;
      std::size_t per = params_[0] >= 71 ? 6 : params_[0] >= 32 ? 3 : 1;
      skipping((params_[1] + 256u * params_[2]) * per);
      break;
    }
    case Esc::none: break;
  }
}

void Layouter::command(uint8_t c) {
  esc_ = Esc::none;
  got_ = 0;
  switch (c) {
    case 'E': emphasised_ = true; break;
    case 'F': emphasised_ = false; break;
    case 'G': doubleStrike_ = true; break;
    case 'H': doubleStrike_ = false; break;
    case '@': emphasised_ = doubleStrike_ = false; break;
    case 'C': esc_ = Esc::pageLength; break;
    case 'D':
    case 'B':
      skip_ = 0;
      esc_ = Esc::tabStops;
      break;
    case 'K':
    case 'L':
    case 'Y':
    case 'Z': esc_ = Esc::imageCount; break;
    case '*': esc_ = Esc::graphicsCount; break;
    default:
      // Commands with one parameter byte.
      if (std::string_view("!-WxlQJjSpwkaURtA3+NrIqc").find(static_cast<char>(c)) != std::string_view::npos) {
        skipping(1);
      }
      break;
  }
}

void Layouter::skipping(std::size_t count) {
  skip_ = count;
  esc_ = count > 0 ? Esc::skip : Esc::none;
}

void Layouter::linefeed() {
  // Blank lines on a sheet we ran over onto still leave it unused, so a
  // form feed after them ejects nothing.
  col_ = 0;
  if (++line_ >= sheetLines) newPage();
}

void Layouter::formfeed() {
  // Right after running over onto a fresh sheet there is nothing to eject.
  if (!continued_ || printed_) eject();
  continued_ = false;
  page_ = Page{};
  printed_ = false;
  line_ = 0;
  col_ = 0;
}

// Continuous paper: the sheet is full, printing goes on on the next one.
void Layouter::newPage() {
  if (printed_) eject();
  page_ = Page{};
  printed_ = false;
  line_ = 0;
  col_ = 0;
  continued_ = true;
}

void Layouter::eject() {
  ++pages_;
  if (sheet_) sheet_(std::move(page_));
}

void Layouter::glyph(uint8_t b) {
  if (col_ >= sheetColumns) linefeed();  // the printer wraps a full line
  if (!blank(b)) {
    auto& lines = page_.lines;
    if (lines.size() <= static_cast<std::size_t>(line_)) lines.resize(static_cast<std::size_t>(line_) + 1);
    auto& cells = lines[static_cast<std::size_t>(line_)];
    if (cells.size() <= static_cast<std::size_t>(col_)) cells.resize(static_cast<std::size_t>(col_) + 1);
    // Paper keeps what was printed; a later glyph on the same spot wins.
    cells[static_cast<std::size_t>(col_)] = Cell{b, emphasised_ || doubleStrike_};
    printed_ = true;
    continued_ = false;
  }
  ++col_;
}

std::vector<Page> layout(std::string_view bytes) {
  std::vector<Page> pages;
  Layouter l([&](Page&& p) { pages.push_back(std::move(p)); });
  l.feed(bytes);
  l.finish();
  return pages;
}

std::string pageText(const Page& page) {
  std::string out;
  for (const auto& cells : page.lines) {
    std::size_t end = cells.size();
    while (end > 0 && blank(cells[end - 1].ch)) --end;
    for (std::size_t k = 0; k < end; ++k) {
      auto ch = cells[k].ch;
      cp437::appendUtf8(out, blank(ch) ? U' ' : cp437::glyphs[ch]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace zk::escp
