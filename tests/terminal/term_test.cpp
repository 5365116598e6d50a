// The terminal edge without a terminal: key decoding and colour mapping.
#include <curses.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "support/cases.h"
#include "terminal/term_keys.h"
#include "terminal/term_render.h"

namespace zk::term {
namespace {

// One row of the decode table: the input as curses reported it, whether an ESC came just before
// it, the key words decode must give in order, and the shift state expected on the last of them (0
// unless the case sets it).
struct DecodeCase {
  const char* what;
  Input in;
  bool escaped;
  std::vector<KeyWord> words;
  uint8_t shift = 0;
};
// Lets gtest name a failing case by its description instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

// Codes for the six extended keys, passed to decode and extraBindings; the table below uses 600
// for Ctrl+Left, 601 for Ctrl+Right, 602 for Ctrl+Home and 604 for Ctrl+PgUp.
const ExtendedKeys ext{600, 601, 602, 603, 604, 605};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// The words are compared as a whole list, but the shift state only on the last key, so for "ESC
// then up" it is the up key's shift that must be 0.
TEST_P(Decode, GivesBiosKeyWords) {
  const auto& c = GetParam();
  auto keys = decode(c.in, c.escaped, ext);
  std::vector<KeyWord> words;
  for (const auto& k : keys) words.push_back(k.word);
  EXPECT_EQ(words, c.words) << c.what;
  if (!keys.empty()) {
    EXPECT_EQ(keys.back().shift, c.shift) << c.what;
  }
}

// code() marks a curses key code and chr() a character as read; Input's first field tells decode
// which it is.
constexpr Input code(int k) { return Input{true, k}; }
constexpr Input chr(int c) { return Input{false, c}; }

// Each word holds a scan code in its high byte and the character in its low byte: 'a' gives
// 0x1E61, and ä gives 0x2884, its code page 437 byte 0x84 under scan 0x28; é has no scan code, so
// its word is just 0x0082. With escaped set, a letter becomes its Alt word with no character and a
// digit the matching function key, ESC before F1 yields Alt+F1, and the other cases give ESC's
// word followed by their own.
INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(
        DecodeCase{"F1", code(KEY_F(1)), false, {0x3B00}}, DecodeCase{"F10", code(KEY_F(10)), false, {0x4400}},
        DecodeCase{"F11", code(KEY_F(11)), false, {0x8500}}, DecodeCase{"F12", code(KEY_F(12)), false, {0x8600}},
        DecodeCase{"Shift+F1", code(KEY_F(13)), false, {0x5400}},
        DecodeCase{"Shift+F10", code(KEY_F(22)), false, {0x5D00}},
        DecodeCase{"Ctrl+F1", code(KEY_F(25)), false, {0x5E00}},
        DecodeCase{"Ctrl+F10", code(KEY_F(34)), false, {0x6700}},
        DecodeCase{"Alt+F1", code(KEY_F(49)), false, {key::altF1}}, DecodeCase{"up", code(KEY_UP), false, {0x4800}},
        DecodeCase{"down", code(KEY_DOWN), false, {0x5000}}, DecodeCase{"left", code(KEY_LEFT), false, {0x4B00}},
        DecodeCase{"right", code(KEY_RIGHT), false, {0x4D00}}, DecodeCase{"home", code(KEY_HOME), false, {0x4700}},
        DecodeCase{"end", code(KEY_END), false, {0x4F00}}, DecodeCase{"find as home", code(KEY_FIND), false, {0x4700}},
        DecodeCase{"select as end", code(KEY_SELECT), false, {0x4F00}},
        DecodeCase{"pgup", code(KEY_PPAGE), false, {0x4900}}, DecodeCase{"pgdn", code(KEY_NPAGE), false, {0x5100}},
        DecodeCase{"ins", code(KEY_IC), false, {0x5200}}, DecodeCase{"del", code(KEY_DC), false, {0x5300}},
        DecodeCase{"shift+tab", code(KEY_BTAB), false, {0x0F00}},
        DecodeCase{"keypad enter", code(KEY_ENTER), false, {0x1C0D}},
        DecodeCase{"backspace key", code(KEY_BACKSPACE), false, {0x0E08}},
        DecodeCase{"ctrl+left", code(600), false, {0x7300}}, DecodeCase{"ctrl+right", code(601), false, {0x7400}},
        DecodeCase{"ctrl+home", code(602), false, {0x7700}}, DecodeCase{"ctrl+pgup", code(604), false, {0x8400}},
        DecodeCase{"unknown key code", code(KEY_MOUSE), false, {}}, DecodeCase{"CR", chr(13), false, {0x1C0D}},
        DecodeCase{"LF", chr(10), false, {0x1C0D}}, DecodeCase{"ESC", chr(27), false, {0x011B}},
        DecodeCase{"DEL as backspace", chr(127), false, {0x0E08}}, DecodeCase{"BS", chr(8), false, {0x0E08}},
        DecodeCase{"tab", chr(9), false, {0x0F09}}, DecodeCase{"ctrl+a", chr(1), false, {0x1E01}},
        DecodeCase{"ctrl+r", chr(18), false, {0x1312}}, DecodeCase{"a", chr('a'), false, {0x1E61}},
        DecodeCase{"Z", chr('Z'), false, {0x2C5A}}, DecodeCase{"space", chr(' '), false, {0x3920}},
        DecodeCase{"digit", chr('5'), false, {0x0635}}, DecodeCase{"ä", chr(0xE4), false, {0x2884}},
        DecodeCase{"Ö", chr(0xD6), false, {0x2799}}, DecodeCase{"ü", chr(0xFC), false, {0x1A81}},
        DecodeCase{"ß", chr(0xDF), false, {0x0CE1}}, DecodeCase{"é without a scan code", chr(0xE9), false, {0x0082}},
        DecodeCase{"not in code page 437", chr(0x20AC), false, {}}, DecodeCase{"NUL", chr(0), false, {}},
        DecodeCase{"Alt+d", chr('d'), true, {0x2000}, shiftAlt},
        DecodeCase{"Alt+X", chr('X'), true, {0x2D00}, shiftAlt}, DecodeCase{"Alt+1 as F1", chr('1'), true, {0x3B00}},
        DecodeCase{"Alt+9 as F9", chr('9'), true, {0x4300}}, DecodeCase{"Alt+0 as F10", chr('0'), true, {0x4400}},
        DecodeCase{"ESC ESC", chr(27), true, {0x011B, 0x011B}},
        DecodeCase{"ESC then a comma", chr(','), true, {0x011B, 0x332C}},
        DecodeCase{"ESC then up", code(KEY_UP), true, {0x011B, 0x4800}},
        DecodeCase{"ESC before F1 is Alt+F1", code(KEY_F(1)), true, {key::altF1}, shiftAlt},
        DecodeCase{"ESC then ä", chr(0xE4), true, {0x011B, 0x2884}}),
    test::CaseName());

// extraBindings pairs escape sequences with the key codes they produce; codeOf gives -1 for a
// sequence that is not bound.
TEST(Bindings, CoverConsoleAndXtermSequences) {
  auto b = extraBindings(ext);
  auto codeOf = [&](std::string_view seq) {
    for (const auto& x : b) {
      if (seq == x.sequence) return x.keycode;
    }
    return -1;
  };
  EXPECT_EQ(codeOf("\033[[A"), KEY_F(1));
  EXPECT_EQ(codeOf("\033[[E"), KEY_F(5));
  EXPECT_EQ(codeOf("\033[1;5D"), 600);
  EXPECT_EQ(codeOf("\033[1;5C"), 601);
  EXPECT_EQ(codeOf("\033[1~"), KEY_HOME);
  EXPECT_EQ(codeOf("\033[4~"), KEY_END);
  // Without a code for Ctrl+Left nothing is bound to it.
  ExtendedKeys none;
  // A default ExtendedKeys is handed over here, and every binding must then carry a positive code.
  for (const auto& x : extraBindings(none)) EXPECT_GT(x.keycode, 0) << x.sequence;
}

// PC colours carry blue in bit 0 and red in bit 2, ANSI the other way round; ansiColour swaps
// those bits and keeps green and brightness, so pc 1 gives 4 and pc 12 gives 9.
TEST(Colours, PcOrderSwapsRedAndBlue) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(ansiColour(pc), expected[pc]) << pc;
    // Mapping twice returns the start value, so one function serves both directions.
    EXPECT_EQ(ansiColour(ansiColour(pc)), pc) << pc;
  }
}

struct LookCase {
  uint8_t attr;
  int colours;
  Look look;
};

// The attribute's low nibble is the foreground and its high nibble the background, each put
// through the PC-to-ANSI order: 0x1F gives fg 15 and bg 1, shown as 4. With 8 colours a bright
// colour loses its bright bit, the foreground turning bold (0x9E: fg 14 gives 3 bold, bg 9 gives
// 4); with 0 colours only bold and reverse are left.
TEST(Colours, AttributeToLookPerColourDepth) {
  const LookCase cases[] = {
      {31, 16, {15, 4, false, false}},     // white on blue
      {116, 16, {1, 7, false, false}},     // red on grey
      {0xF1, 256, {4, 15, false, false}},  // blue on bright white background
      {31, 8, {7, 4, true, false}},        // bright fg becomes bold
      {0x9E, 8, {3, 4, true, false}},      // bright bg folds to normal
      {112, 0, {-1, -1, false, true}},     // grey background: reverse
      {31, 0, {-1, -1, true, false}},      // dark background, bright text
      {7, 0, {-1, -1, false, false}},
  };
  for (const auto& c : cases) {
    Look l = lookFor(c.attr, c.colours);
    EXPECT_EQ(l, c.look) << int(c.attr) << " with " << c.colours << " colours: " << l.fg << "/" << l.bg << " bold "
                         << l.bold << " reverse " << l.reverse;
  }
}

// What an xterm shows after the renderer's bytes: just enough of one to
// follow cursor moves, erasing, repeating, SGR and UTF-8 text.
class Emulator {
 public:
  struct Shown {
    std::string glyph = " ";
    Look look{-1, -1, false, false};
  };
  // Rows and columns count from 0, 80 cells to a row.
  Shown at(int r, int c) const { return cells_[static_cast<std::size_t>(r * 80 + c)]; }
  int curRow = 0, curCol = 0;

  // Each step returns the index just after the bytes it consumed.
  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }

 private:
  // One step takes a control byte, an escape sequence or one UTF-8 glyph. Any control byte drops
  // the remembered glyph except an ESC that opens a repeat (ESC [ digits b), so a repeat after a
  // cursor move or an SGR has nothing to repeat and fails the test.
  std::size_t step(const std::string& b, std::size_t i) {
    auto c = static_cast<unsigned char>(b[i]);
    // A repeat is checked strictly: it has to follow its glyph at once.
    if (c < 0x20 && !(c == 0x1B && i + 2 < b.size() && b[i + 1] == '[' && isRepeat(b, i + 2))) last_.clear();
    if (c == 0x1B) return escape(b, i + 1);
    if (c == '\r' || c == '\b') {
      // CR goes to column 0, BS one column left but not past 0; either cancels a pending wrap.
      curCol = c == '\r' ? 0 : std::max(0, curCol - 1);
      wrap_ = false;
      return i + 1;
    }
    if (c < 0x20) return i + 1;  // SI and friends change nothing here
    // The glyph's length comes from its lead byte: below 0x80 one byte, up to 0xDF two, up to 0xEF
    // three, else four; ░ (E2 96 91) is taken as three.
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    put(b.substr(i, n));
    return i + n;
  }

  // A CSI sequence from its parameters on ends in b.
  static bool isRepeat(const std::string& b, std::size_t i) {
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') ++i;
    // At least one digit is needed, since b[i-1] must then be a digit: ESC [ b alone is no repeat,
    // ESC [ 79 b is.
    return i < b.size() && b[i] == 'b' && b[i - 1] != '[';
  }

  // Xterm's deferred wrap: a glyph in the last column leaves the cursor on it and only sets wrap_;
  // the next glyph first moves to column 0 of the next row.
  void put(const std::string& glyph) {
    last_ = glyph;
    if (wrap_) {
      curCol = 0;
      // Rows stop at 24 with no scrolling, so a glyph after the bottom-right cell overwrites the
      // last row instead of indexing past cells_.
      curRow = std::min(curRow + 1, 24);
      wrap_ = false;
    }
    cells_[static_cast<std::size_t>(curRow * 80 + curCol)] = Shown{glyph, look_};
    if (curCol == 79) {
      wrap_ = true;
    } else {
      ++curCol;
    }
  }

  std::size_t escape(const std::string& b, std::size_t i) {
    // ESC ( and ESC ) choose a character set and take one more byte, which is skipped.
    if (i < b.size() && (b[i] == '(' || b[i] == ')')) return i + 2;
    // Other escapes without '[' are one byte long and ignored.
    if (i >= b.size() || b[i] != '[') return i + 1;
    std::string params;
    ++i;
    while (i < b.size() && (b[i] < 0x40 || b[i] > 0x7E)) params += b[i++];
    // A sequence cut off at the end of the bytes gets final 0, which csi reports as unexpected.
    csi(params, i < b.size() ? b[i] : 0);
    return i + 1;
  }

  // Splits on ';', an empty field counting as 0: "5;12" gives {5, 12}, "" gives {0} and ";3" gives
  // {0, 3}.
  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> out{0};
    for (char ch : params) {
      if (ch == ';') {
        out.push_back(0);
      } else if (ch >= '0' && ch <= '9') {
        out.back() = out.back() * 10 + (ch - '0');
      }
    }
    return out;
  }

  // Only the finals the renderer is expected to send are known; any other fails the test.
  void csi(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?') return;  // modes: cursor, keypad
    auto p = numbers(params);
    // A missing or zero argument counts as 1, as on the terminal: ESC [ H homes the cursor, ESC [
    // 0 C moves one column.
    auto arg = [&](std::size_t k) { return k < p.size() && p[k] > 0 ? p[k] : 1; };
    if (final == 'b') {
      // The last glyph again, as if written as often: it wraps the same way.
      ASSERT_FALSE(last_.empty()) << "repeat without a glyph before it";
      // Each copy goes through put, so a repeat crossing column 79 wraps as the written glyphs
      // would.
      for (int n = 0; n < arg(0); ++n) put(last_);
      return;
    }
    // Every cursor move, erase or SGR cancels a pending wrap.
    wrap_ = false;
    switch (final) {
      // Positions are 1-based on the wire and 0-based here: ESC [ 3 ; 5 H puts the cursor on row
      // 2, column 4.
      case 'H': curRow = arg(0) - 1, curCol = p.size() > 1 ? arg(1) - 1 : 0; break;
      case 'G': curCol = arg(0) - 1; break;
      case 'd': curRow = arg(0) - 1; break;
      case 'C': curCol = std::min(79, curCol + arg(0)); break;
      case 'D': curCol = std::max(0, curCol - arg(0)); break;
      // With parameter 2 the whole screen is blanked, otherwise from the cursor to the end; blanks
      // take the current look.
      case 'J': blank(p[0] == 2 ? 0 : curRow * 80 + curCol, 80 * 25); break;
      case 'K': blank(curRow * 80 + curCol, curRow * 80 + 80); break;
      // Erases n cells from the cursor, never past the end of its row.
      case 'X': blank(curRow * 80 + curCol, std::min(curRow * 80 + curCol + arg(0), curRow * 80 + 80)); break;
      case 'm': sgr(p); break;
      case 'h':
      case 'l': break;  // modes: tmux's cursor visibility
      default: ADD_FAILURE() << "unexpected control sequence ESC [" << params << final;
    }
  }

  void blank(int from, int to) {
    for (int i = from; i < to; ++i) cells_[static_cast<std::size_t>(i)] = Shown{" ", look_};
  }

  // Parameters apply in turn, so ESC [ 0;1;34 m resets, then sets bold and foreground 4. 90–97 and
  // 100–107 map to 8–15, and 38 or 48 take the colour two places on, as in 38;5;196, skipping the
  // parameters used.
  void sgr(const std::vector<int>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      int v = p[k];
      if (v == 0) look_ = Look{-1, -1, false, false};
      if (v == 1) look_.bold = true;
      if (v == 7) look_.reverse = true;
      if (v >= 30 && v <= 37) look_.fg = v - 30;
      if (v >= 40 && v <= 47) look_.bg = v - 40;
      if (v >= 90 && v <= 97) look_.fg = v - 82;
      if (v >= 100 && v <= 107) look_.bg = v - 92;
      if ((v == 38 || v == 48) && k + 2 < p.size()) {
        (v == 38 ? look_.fg : look_.bg) = p[k + 2];
        k += 2;
      }
    }
  }

  // 80 x 25 cells in row order, all blank in the default look at the start.
  std::vector<Shown> cells_ = std::vector<Shown>(80 * 25);
  Look look_{-1, -1, false, false};
  // Set after a glyph in column 79; cleared by the next glyph, CR, BS or any CSI but a repeat.
  bool wrap_ = false;
  std::string last_;  // the glyph written last, for a repeat
};

// A terminal description, and what the terminal answered to the question
// about repeating (-1: nothing).
struct TermKind {
  const char* name;
  const char* term;
  int answer;
};
void PrintTo(const TermKind& k, std::ostream* os) { *os << k.name; }

// The kind RenderedPty opens by default: an xterm whose answer never arrives.
const TermKind xterm{"xterm_unanswered", "xterm-256color", -1};
const TermKind termKinds[] = {
    xterm,
    {"xterm_repeating_nothing", "xterm-256color", 0},
    {"xterm_repeating_ascii", "xterm-256color", 1},
    {"xterm_repeating_everything", "xterm-256color", 3},
    {"tmux", "tmux-256color", -1},
};

// The renderer on a pseudo-terminal as an xterm; what it sends is read back
// after each draw.
class RenderedPty : public ::testing::Test {
 protected:
  // RenderedKinds overrides kind() so that SetUp opens the pty for the test parameter.
  void SetUp() override { open(kind()); }
  virtual TermKind kind() const { return xterm; }
  void open(const TermKind& k) {
    std::setlocale(LC_ALL, "C.UTF-8");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    // The pty gets 25 rows of 80 columns, matching the emulator.
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Separate duplicates of the slave for output and input, so closing the FILE streams in
    // TearDown leaves slave_ to be closed there itself.
    out_ = ::fdopen(::dup(slave_), "w");
    in_ = ::fdopen(::dup(slave_), "r");
    screen_ = newterm(k.term, out_, in_);
    ASSERT_NE(screen_, nullptr);
    set_term(screen_);
    // Read all the time, so that a draw larger than the pty's buffer never
    // waits for room.
    reader_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        got_.append(buf, static_cast<std::size_t>(n));
      }
    });
    renderer.start(::fileno(out_));
    // Only a kind with an answer of 0 or more replies to the renderer's question; otherwise it
    // stays unanswered.
    if (auto question = renderer.repeatQuestion(); question && k.answer >= 0) {
      renderer.repeatAnswered(k.answer);
    }
    // Drops what start-up sent, so the first draw returns its own bytes only.
    sent();
  }
  // Curses is ended while the reader still drains the master, and the reader is joined before the
  // descriptors it reads are closed.
  void TearDown() override {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    ::close(slave_);
    ::close(master_);
  }
  // Draws and returns the bytes the terminal got for it.
  std::string draw(const Screen& s) {
    // The bytes also go to the emulator, so term reflects every draw so far.
    renderer.draw(s);
    std::string bytes = sent();
    term.feed(bytes);
    return bytes;
  }
  // What the terminal got since the last call: everything up to a mark
  // written after it.
  std::string sent() {
    // The mark is written to the slave after the flush; the reader gets the pty's bytes in order,
    // so everything before the mark was sent before the call.
    static constexpr std::string_view mark = "\033]sent\007";
    std::fflush(out_);
    [[maybe_unused]] auto w = ::write(slave_, mark.data(), mark.size());
    // Polls every millisecond until the reader has seen the mark, then removes the bytes and the
    // mark from got_.
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto at = got_.find(mark); at != std::string::npos) {
          std::string bytes = got_.substr(0, at);
          got_.erase(0, at + mark.size());
          return bytes;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Every cell shows its glyph in its look; a visible cursor is in place.
  void expectShows(const Screen& s, const std::string& when) {
    // Reporting stops after three wrong cells; each cell's expected glyph is its code page 437
    // byte in UTF-8, its look what lookFor gives for the renderer's colour count.
    int wrong = 0;
    for (int i = 0; i < Screen::size && wrong < 3; ++i) {
      Cell c = s.getAt(i);
      std::string glyph;
      cp437::appendUtf8(glyph, cp437::glyphs[c.ch]);
      auto shown = term.at(i / 80, i % 80);
      if (shown.glyph != glyph || !(shown.look == lookFor(c.attr, renderer.colours()))) {
        ADD_FAILURE() << when << ": cell " << i / 80 + 1 << "," << i % 80 + 1 << " shows \"" << shown.glyph << "\" fg "
                      << shown.look.fg << " bg " << shown.look.bg << " instead of \"" << glyph << "\" attribute "
                      << int(c.attr);
        ++wrong;
      }
    }
    // Screen cursor positions are 1-based, the emulator's 0-based; a hidden cursor is not checked.
    if (s.cursorVisible()) {
      EXPECT_EQ(term.curRow, s.cursorRow - 1) << when;
      EXPECT_EQ(term.curCol, s.cursorCol - 1) << when;
    }
  }

  Renderer renderer;
  Emulator term;

 private:
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  // Set in TearDown; the reader checks it after each poll of at most 10 ms.
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  // Bytes read from the master and not yet claimed by sent(), guarded by mutex_.
  std::string got_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

class RenderedKinds : public RenderedPty, public ::testing::WithParamInterface<TermKind> {
 protected:
  TermKind kind() const override { return GetParam(); }
};

// The screens of the golden files: their text, and their attributes where
// the file holds them (else one per row, so that rows differ in colour).
std::vector<Screen> goldenScreens() {
  std::vector<Screen> screens;
  const std::filesystem::path root(ZIRKANO_GOLDEN_DIR);
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().extension() == ".txt" && e.path().parent_path().filename() != "import") files.push_back(e.path());
  }
  // Sorted so that screens come in the same order every run and a failure's index names one
  // screen.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::vector<std::string> text, attrs;
    for (std::string line; std::getline(in, line);) {
      // The first Screen::rows lines are text, turned from UTF-8 into code page 437 bytes; later
      // lines count as attributes only when two hex digits per column long.
      if (text.size() < Screen::rows) {
        text.push_back(cp437::fromUtf8(line));
      } else if (line.size() == 2 * Screen::cols) {
        attrs.push_back(line);
      }
    }
    Screen s;
    for (int row = 0; row < Screen::rows; ++row) {
      for (int col = 0; col < Screen::cols; ++col) {
        const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
        // Rows and columns beyond the file's text are blank.
        const uint8_t ch = r < text.size() && c < text[r].size() ? static_cast<uint8_t>(text[r][c]) : ' ';
        // File attributes are used only with one line for every row; otherwise every third row
        // from the first is 0x70 and the rest 0x1F.
        const uint8_t attr = attrs.size() == Screen::rows
                                 ? static_cast<uint8_t>(std::stoi(attrs[r].substr(2 * c, 2), nullptr, 16))
                                 : static_cast<uint8_t>(row % 3 ? 0x1F : 0x70);
        s.put(row + 1, col + 1, ch, attr);
      }
    }
    s.cursorStart = 0x20;  // hidden
    screens.push_back(s);
  }
  return screens;
}

// Every golden screen, each after the one before and after the backdrop:
// the terminal shows each exactly, whatever it can repeat.
TEST_P(RenderedKinds, GoldenScreensShowExactly) {
  const auto screens = goldenScreens();
  // At least 20 screens are required, so an empty or misplaced golden directory cannot pass.
  ASSERT_GE(screens.size(), 20u);
  Screen backdrop;
  // Every cell ░ (0xB0) in 0x71, drawn between golden screens so that each one is drawn over a
  // full screen of other cells.
  backdrop.fill(Cell{0xB0, 0x71});
  backdrop.cursorStart = 0x20;
  for (std::size_t k = 0; k < screens.size(); ++k) {
    draw(screens[k]);
    expectShows(screens[k], "golden screen " + std::to_string(k));
    draw(backdrop);
    expectShows(backdrop, "backdrop after golden screen " + std::to_string(k));
  }
}

// Random changes of every kind (single cells, runs, whole rows, the last
// cell, a repaint from scratch): the terminal always shows the screen.
TEST_P(RenderedKinds, TerminalShowsEveryChangeExactly) {
  // A fixed seed gives the same rounds every run.
  std::mt19937 rng(17);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Screen s;
  s.fill(Cell{0xB0, 0x17});
  for (int round = 0; round < 40; ++round) {
    // The first change of a round is 1 to 3 cells long, later ones up to 90, so runs cross row
    // ends.
    int changes = 1 + pick(6);
    for (int k = 0; k < changes; ++k) {
      // Rounds 3, 10, 17, 24, 31 and 38 start their changes at cell 0.
      int at = pick(round % 7 == 3 ? 1 : Screen::size), len = 1 + pick(k == 0 ? 3 : 90);
      if (round % 7 == 5) at = Screen::size - len;  // up to the bottom-right cell
      // Round 31 takes both: it starts at 0 and covers Screen::size cells, the whole screen.
      // Rounds 5, 12, 19, 26 and 33 end a run on the last cell.
      if (round % 9 == 4) len = Screen::size - at;  // the rest of the screen
      // One glyph in three is a blank and one attribute in three random, the rest 0x70, so runs of
      // equal cells are common.
      Cell c{static_cast<uint8_t>(pick(3) == 0 ? ' ' : pick(256)),
             static_cast<uint8_t>(pick(3) == 0 ? pick(256) : 0x70)};
      for (int i = at; i < at + len; ++i) s.putAt(i, c);
    }
    // Cells a few apart in a row, with other cells between them.
    for (int i = 0, at = pick(Screen::size - 30); i < 8; ++i, at += 1 + pick(3)) {
      s.putAt(at, Cell{static_cast<uint8_t>('a' + pick(26)), static_cast<uint8_t>(pick(2) ? 0x1F : 0x4E)});
    }
    // 0x20 hides the cursor and 6 shows it.
    s.cursorStart = pick(3) == 0 ? 0x20 : 6;
    s.cursorRow = 1 + pick(Screen::rows);
    s.cursorCol = 1 + pick(Screen::cols);
    // In round 20 the renderer is made to forget what it sent and repaint from scratch.
    if (round == 20) renderer.invalidate();
    draw(s);
    expectShows(s, "round " + std::to_string(round));
  }
}

// A glyph is repeated only where the terminal said it repeats such glyphs:
// ASCII and the backdrop's glyph of three bytes each on their own.
TEST_P(RenderedKinds, RepeatsOnlyWhatTheTerminalRepeats) {
  Screen s;
  s.fill(Cell{0xB0, 0x71});
  // Row 12 becomes a run of 80 ASCII '-', every other cell ░, three bytes in UTF-8.
  for (int col = 1; col <= 80; ++col) s.put(12, col, '-', 0x1F);
  s.cursorStart = 0x20;
  const std::string bytes = draw(s);
  expectShows(s, "drawn");
  // True when some copy of the glyph is followed at once by ESC [ digits b.
  auto repeated = [&](std::string_view glyph) {
    for (auto at = bytes.find(glyph); at != std::string::npos; at = bytes.find(glyph, at + 1)) {
      std::size_t i = at + glyph.size();
      if (bytes.compare(i, 2, "\033[") != 0) continue;
      for (i += 2; i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i) {
      }
      if (i < bytes.size() && bytes[i] == 'b') return true;
    }
    return false;
  };
  // Bit 0 of the answer stands for ASCII, bit 1 for other glyphs: 1 repeats only '-', 3 both, 0
  // neither; tmux and an unanswered xterm (-1) repeat nothing.
  const int answer = std::string_view(GetParam().term) == "xterm-256color" ? GetParam().answer : -1;
  EXPECT_EQ(repeated("-"), answer >= 0 && (answer & 1) != 0);
  EXPECT_EQ(repeated("░"), answer >= 0 && (answer & 2) != 0);
}

// Runs each RenderedKinds test once per entry of termKinds.
INSTANTIATE_TEST_SUITE_P(Terminals, RenderedKinds, ::testing::ValuesIn(termKinds), test::CaseName());

// Typing into a field: after the first character only the new glyph goes
// out; the cursor moves on by itself and nothing is reset.
TEST_F(RenderedPty, SecondTypedCharacterSendsOnlyItsGlyph) {
  Screen s;
  s.fill(Cell{0xB0, 0x17});
  // A field of 20 cells in 0x70 on row 11 from column 30, with a visible cursor at its start.
  for (int col = 30; col < 50; ++col) s.put(11, col, ' ', 0x70);
  s.cursorStart = 6;
  s.cursorRow = 11;
  s.cursorCol = 30;
  draw(s);
  for (char typed : std::string("Hans")) {
    // The cursor moves one column per character, as in a field.
    s.put(11, s.cursorCol++, static_cast<uint8_t>(typed), 0x70);
    std::string bytes = draw(s);
    // The first character is not checked; for 'a', 'n' and 's' the draw must be that one byte,
    // with no cursor move and no SGR.
    if (typed != 'H') {
      EXPECT_EQ(bytes, std::string(1, typed));
    }
  }
  expectShows(s, "after typing");
}

}  // namespace
}  // namespace zk::term
