// The page renderer: how printer bytes land on sheets, and the PDF made of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "print/escp_pdf.h"
#include "support/harness.h"

namespace zk {
namespace {

// A gear report in the shape the program prints it: bold heading with its
// underline, a few settings, a small table, the closing CR and FF lines.
// Each line is its cells at their print columns; a blank line has none.
struct ReportCell {
  // Print column the cell's text starts at, reached by a tab.
  int col;
  std::string text;
};
struct ReportLine {
  bool bold;
  std::vector<ReportCell> cells;
};

// Builds the report's printer bytes through PrintStream into a CapturePrinter and returns what it
// captured.
std::string gearReport() {
  const ReportLine report[] = {
      {false, {}},
      {false, {}},
      {true, {{20, "Entfaltung in m bei einer Kurbelumdrehung"}}},
      {true, {{19, std::string(41, '-')}}},
      {false, {}},
      {false, {{10, std::string("Radgröße in Zoll     :  28 "_cp)}}},
      {false, {}},
      {false, {}},
      {false, {{10, "Ritzel"}, {30, std::string("Kettenblätter"_cp)}}},
      {false, {{10, std::string(45, '-')}}},
      {false, {{20, " 52 "}, {30, " 42 "}}},
      {false, {}},
      {false, {{10, " 13 "}, {18, " 8.94 "}, {28, " 7.22 "}}},
      {false, {}},
  };
  CapturePrinter cap;
  PrintStream out(cap);
  bool bold = false;
  for (std::size_t i = 0; i < std::size(report); ++i) {
    // Emphasis is switched on only where a bold line follows a plain one, so the heading and its
    // underline share one ESC E.
    if (report[i].bold && !bold) out.boldOn();
    bold = report[i].bold;
    for (const ReportCell& cell : report[i].cells) {
      out.tab(cell.col);
      out.text(cell.text);
    }
    // The emphasis ends before the line end of its last line.
    if (bold && (i + 1 == std::size(report) || !report[i + 1].bold)) {
      out.boldOff();
      bold = false;
    }
    out.newline();
  }
  out.finish();
  return cap.bytes;
}

// The printed text of that report: what the sheet shows, line by line.
const char* const gearText =
    "\n"
    "\n"
    "                  Entfaltung in m bei einer Kurbelumdrehung\n"
    "                  -----------------------------------------\n"
    "\n"
    "         Radgröße in Zoll     :  28\n"
    "\n"
    "\n"
    "         Ritzel              Kettenblätter\n"
    "         ---------------------------------------------\n"
    "                    52        42\n"
    "\n"
    "          13      8.94      7.22\n";

std::vector<std::string> texts(std::string_view bytes) {
  std::vector<std::string> out;
  // Lays the bytes out into sheets and turns each into its text.
  for (const auto& p : escp::layout(bytes)) out.push_back(escp::pageText(p));
  return out;
}

TEST(EscpLayout, GearReportOnOneSheetWithBoldHeading) {
  auto pages = escp::layout(gearReport());
  ASSERT_EQ(pages.size(), 1u);
  // Trailing blanks are dropped: the cell ":  28 " shows as ":  28" at the line end.
  EXPECT_EQ(escp::pageText(pages[0]), gearText);
  // Bold exactly where ESC E ... ESC F was: the heading and its underline.
  for (std::size_t row = 0; row < pages[0].lines.size(); ++row) {
    for (const auto& cell : pages[0].lines[row]) {
      if (cell.ch != ' ') {
        // Rows 0 and 1 are the two leading blank lines, so rows 2 and 3 are the heading and its
        // underline; blank cells are not checked.
        EXPECT_EQ(cell.bold, row == 2 || row == 3) << "row " << row;
      }
    }
  }
}

struct LayoutCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> pages;
};

TEST(EscpLayout, Cases) {
  std::string sixtySix;
  // Sixty-six lines of one letter, each closed by CR LF, the amount the cases below treat as one
  // full sheet.
  for (int i = 0; i < 66; ++i) sixtySix += "a\r\n";
  const std::vector<LayoutCase> cases = {
      {"empty input prints nothing", "", {}},
      {"blank lines alone print nothing", "\r\n\r\n\r\r\n", {}},
      {"trailing form feed line makes no extra sheet", "Hallo\r\n\r\r\n\f\r\n", {"Hallo\n"}},
      {"form feed in the middle starts a sheet", "eins\r\n\f\r\nzwei\r\n\r\r\n\f\r\n", {"eins\n", "\nzwei\n"}},
      {"two reports in one spool", "A\r\n\r\r\n\f\r\nB\r\n\r\r\n\f\r\n", {"A\n", "\nB\n"}},
      {"text without a final form feed still prints", "offen", {"offen\n"}},
      {"CR overprints, blanks do not erase", "abc\rX\r  \r\n", {"Xbc\n"}},
      {"a full line wraps at column 80", std::string(85, 'x'), {std::string(80, 'x') + "\n" + "xxxxx\n"}},
      {"tab stops every 8 columns", "a\tb\t\tc", {"a       b               c\n"}},
      {"control bytes other than CR LF FF TAB ESC are ignored",
       "a\x01\x08\x0e"
       "b\x7f",
       {"ab\u2302\n"}},
      {"ESC E and ESC F take no column",
       "\x1b"
       "Efett\x1b"
       "F!",
       {"fett!\n"}},
      {"unknown ESC sequence skipped with its letter", "\x1bzab", {"ab\n"}},
      {"ESC with a parameter byte",
       "\x1bW\x01"
       "breit",
       {"breit\n"}},
      {"truncated ESC at the end", "text\x1b", {"text\n"}},
      {"truncated ESC parameter at the end", "text\x1bW", {"text\n"}},
      {"bit image longer than the input", std::string("vor\x1bK\xff\xff", 7) + "abc", {"vor\n"}},
      {"66 lines fill one sheet, a form feed then adds no blank sheet", sixtySix + "\f\r\n", {[] {
         // The expected full sheet: 66 lines of "a".
         std::string t;
         for (int i = 0; i < 66; ++i) t += "a\n";
         return t;
       }()}},
      {"line 67 goes on the next sheet",
       sixtySix + "b\r\n",
       {[] {
          std::string t;
          for (int i = 0; i < 66; ++i) t += "a\n";
          return t;
        }(),
        "b\n"}},
  };
  // Each case compares the whole list of sheet texts; an empty list means no sheet at all.
  for (const auto& c : cases) EXPECT_EQ(texts(c.bytes), c.pages) << c.name;
}

TEST(EscpLayout, Cp437GlyphsAndNoControlPictures) {
  // After ß come a space and two control bytes: the controls print nothing and the space is a
  // trailing blank, so the line ends at ß.
  auto pages = escp::layout("\xc4\xb3\x8e\x99\x9a\xe1 \x10\x18");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(escp::pageText(pages[0]), "─│ÄÖÜß\n");
}

TEST(EscpLayout, RandomBytesNeverBreakTheRenderer) {
  // A fixed seed keeps the random input the same on every run.
  std::mt19937 rng(1234);
  for (int round = 0; round < 4; ++round) {
    std::string bytes(20000, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng() & 0xFF);
    for (const auto& p : escp::layout(bytes)) {
      // However the bytes fall, no sheet may exceed sheetLines rows or any row sheetColumns cells.
      EXPECT_LE(p.lines.size(), static_cast<std::size_t>(sheetLines));
      for (const auto& l : p.lines) EXPECT_LE(l.size(), static_cast<std::size_t>(sheetColumns));
    }
    auto pdf = escp::renderPdf(bytes);
    // rfind from position 0 only matches at the start, so this checks the output begins with %PDF.
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  }
}

TEST(EscpPdf, NothingToPrintGivesNoDocument) {
  EXPECT_TRUE(escp::renderPdf("").empty());
  // A blank line and a cut-off ESC lay out no sheet, so no PDF is made either.
  EXPECT_TRUE(escp::renderPdf("\r\n\x1b").empty());
}

// Runs a shell-free command line of poppler tools and returns its output.
std::string capture(const std::string& command) {
  std::string out;
  // Collects the command's standard output until end of file; if popen fails the result is empty.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool havePoppler() {
  // Zero only when both pdftotext and pdffonts are found.
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdffonts >/dev/null 2>&1") == 0;
}

// The PDF's text placed by column: the side margin stripped, trailing blanks
// dropped, leading and trailing empty lines of each page dropped.
std::vector<std::string> pdfPages(const std::filesystem::path& pdf) {
  char pitch[32];
  // The column width goes to pdftotext -fixed so each printed column becomes one character of its
  // text.
  std::snprintf(pitch, sizeof pitch, "%.4f", escp::columnWidth);
  std::string text = capture(std::string("pdftotext -enc UTF-8 -fixed ") + pitch + " '" + pdf.string() + "' -");
  std::vector<std::string> pages;
  std::stringstream all(text);
  std::string page;
  while (std::getline(all, page, '\f')) pages.push_back(page);
  // The piece after the last form feed holds only blanks or newlines and is no page.
  if (!pages.empty() && pages.back().find_first_not_of("\n ") == std::string::npos) pages.pop_back();
  // Whole columns taken by the side margin, truncated toward zero.
  int margin = static_cast<int>(escp::sideMargin / escp::columnWidth);
  for (auto& p : pages) {
    std::stringstream lines(p);
    std::string line, out;
    while (std::getline(lines, line)) {
      line = line.size() > static_cast<std::size_t>(margin) ? line.substr(static_cast<std::size_t>(margin)) : "";
      // For an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, erasing the
      // whole line.
      line.erase(line.find_last_not_of(' ') + 1);
      out += line + "\n";
    }
    p = out;
  }
  return pages;
}

std::string trimLines(std::string s) {
  // If s is only newlines the first erase empties it and the result is a single newline.
  s.erase(0, s.find_first_not_of('\n'));
  s.erase(s.find_last_not_of('\n') + 1);
  return s + "\n";
}

TEST(EscpPdf, GearReportTextAndBoldFont) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  test::TempDir dir;
  auto file = dir.write("gear.pdf", escp::renderPdf(gearReport()));
  auto pages = pdfPages(file);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(trimLines(pages[0]), trimLines(gearText));
  auto fonts = capture("pdffonts '" + file.string() + "'");
  EXPECT_NE(fonts.find("DejaVuSansMono-Bold"), std::string::npos) << fonts;
  // The space after the regular name keeps the Bold font's name from satisfying this check too.
  EXPECT_NE(fonts.find("DejaVuSansMono "), std::string::npos) << fonts;
}

TEST(EscpPdf, TwoSheetReport) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  test::TempDir dir;
  // Two sheets, each closed by a form feed; the 0xE1 byte must come out as ß, as in the layout
  // test.
  std::string bytes = "\r\n  Seite eins\r\n\f\r\n\r\n  Seite zwei  \xe1\r\n\r\r\n\f\r\n";
  auto file = dir.write("two.pdf", escp::renderPdf(bytes));
  EXPECT_NE(capture("pdfinfo '" + file.string() + "'").find("Pages:           2"), std::string::npos);
  auto pages = pdfPages(file);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(trimLines(pages[0]), "  Seite eins\n");
  EXPECT_EQ(trimLines(pages[1]), "  Seite zwei  ß\n");
}

// Every glyph of code page 437, in both weights, as the layout has it: each
// character drawn as its one glyph, in its column.
TEST(EscpPdf, EveryGlyphInBothWeights) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
  std::string bytes;
  // Each weight, plain (ESC F) then bold (ESC E), prints bytes 32 to 255.
  for (const char* weight : {"\x1b"
                             "F",
                             "\x1b"
                             "E"}) {
    bytes += weight;
    for (int b = 32; b < 256; ++b) {
      bytes += static_cast<char>(b);
      // A line break after 63, 127, 191 and 255 gives rows of 32, 64, 64 and 64 characters, all
      // below the 80-column wrap; the break after each weight adds a blank row.
      if (b % 64 == 63) bytes += "\r\n";
    }
    bytes += "\r\n";
  }
  const auto sheets = escp::layout(bytes);
  // Both weights fit on one sheet, so the PDF must have one page too.
  ASSERT_EQ(sheets.size(), 1u);
  test::TempDir dir;
  auto pages = pdfPages(dir.write("glyphs.pdf", escp::renderPdf(bytes)));
  ASSERT_EQ(pages.size(), 1u);
  // The layout's own text is the reference, so each cell must appear as one glyph in its column.
  EXPECT_EQ(trimLines(pages[0]), trimLines(escp::pageText(sheets[0])));
}

// The document goes out in pieces of at least the output block, only the
// last one shorter, and nothing before the first page.
TEST(EscpPdf, WrittenInLargePieces) {
  std::vector<std::string> pieces;
  // Each call of the sink is one piece of the document.
  escp::PdfWriter writer([&](std::string_view data) { pieces.emplace_back(data); });
  escp::Page page;
  for (int line = 0; line < sheetLines; ++line) {
    for (int col = 0; col < sheetColumns; ++col) {
      page.lines.resize(static_cast<std::size_t>(line) + 1);
      page.lines.back().push_back({static_cast<uint8_t>('A' + (line * 7 + col) % 26), col % 9 == 0});
    }
  }
  // A hundred full sheets make the document large enough for at least three pieces.
  for (int p = 0; p < 100; ++p) writer.page(page);
  writer.finish();
  ASSERT_GE(pieces.size(), 3u);
  std::string pdf;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    pdf += pieces[k];
    // The last piece is exempt from the size check.
    if (k + 1 == pieces.size()) break;
    EXPECT_GE(pieces[k].size(), escp::PdfWriter::outputBlock) << "piece " << k;
  }
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  // The last five characters before any trailing CR or LF must be %%EOF.
  EXPECT_EQ(pdf.substr(pdf.find_last_not_of("\r\n") - 4, 5), "%%EOF");
}

// A failing output is passed on, whether cairo or finish() was writing.
TEST(EscpPdf, OutputFailureIsPassedOn) {
  const auto sheet = escp::layout(gearReport())[0];
  // failAt 0 makes the first call to the output throw, failAt 1 the second.
  for (std::size_t failAt : {std::size_t{0}, std::size_t{1}}) {
    std::size_t calls = 0;
    escp::PdfWriter writer([&](std::string_view) {
      if (calls++ == failAt) throw std::runtime_error("voll");
    });
    auto write = [&] {
      // Enough sheets that the output is called before finish; the throw must reach the caller
      // from whichever call it happens in.
      for (int p = 0; p < 300; ++p) writer.page(sheet);
      writer.finish();
    };
    EXPECT_THROW(write(), std::runtime_error) << failAt;
  }
}

}  // namespace
}  // namespace zk
