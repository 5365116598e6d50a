// The shared dialogue pieces: text boxes, the printer request and the
// printed report title.
#include <gtest/gtest.h>

#include <ostream>

#include "forms/printing.h"
#include "forms/prompts.h"
#include "forms/textbox.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "screenkit/windows.h"
#include "support/harness.h"

namespace zk {
namespace {

using test::at;

// Members are built in the order they are declared: the host is rooted in the temporary directory,
// and the kit draws on that host.
struct Dialogs : ::testing::Test {
  test::TempDir dir;  // no help files: F1 only beeps
  HeadlessHost host{dir.path};
  Kit kit{host};
};

TEST_F(Dialogs, TextBoxWritesTitleLinesAndFooterWhereTheyBelong) {
  openTextBox(kit, {.window = {8, 20, 8, 30, 32, 2, 0},
                    .title = "T I T E L",
                    .titleColour = 31,
                    .lines = {{2, "Mitte"}, {3, ""}, {4, "ab Spalte 3", 3}},
                    .footer = "Fuss"});
  EXPECT_EQ(kit.windowcount, 1);
  EXPECT_EQ(at(kit.screen, 8, 31, 9), "T I T E L");
  EXPECT_EQ(kit.screen.get(8, 31).attr, 31);
  // A line without a column is centred in the 28 inner cells: "Mitte" gets 12 blanks before it and
  // 11 after. A line given column 3 starts its text in screen column 23, behind the blank in
  // column 22.
  EXPECT_EQ(at(kit.screen, 10, 21, 28), std::string(12, ' ') + "Mitte" + std::string(11, ' '));
  EXPECT_EQ(at(kit.screen, 11, 21, 28), std::string(28, ' '));  // the empty line is left out
  EXPECT_EQ(at(kit.screen, 12, 22, 12), " ab Spalte 3");
  EXPECT_EQ(at(kit.screen, 15, 33, 4), "Fuss");
  EXPECT_EQ(kit.screen.get(15, 33).attr, 31);
  EXPECT_EQ(kit.screen.get(10, 30).attr, 32);
}

// textBoxKey opens the box, reads one key and closes the box again. The screen afterwards matches,
// cell by cell, the screen from before.
TEST_F(Dialogs, TextBoxKeyClosesTheBoxAndReportsTheKey) {
  const Screen before = kit.screen;
  host.keys("{Esc}");
  EXPECT_EQ(textBoxKey(kit, {.window = {6, 20, 5, 30, 32, 4, 0}, .lines = {{1, "Frage"}}}), chr::esc);
  EXPECT_EQ(kit.windowcount, 0);
  EXPECT_EQ(kit.screen.cells(), before.cells());
}

// Without a topic, F1 is handed back silently. With topic 0 and no help file in the directory, it
// beeps once and is still handed back; the box is closed after each call.
TEST_F(Dialogs, TextBoxKeyWithATopicHelpsOnF1WhileTheBoxIsUp) {
  const TextBox box{.window = {6, 20, 5, 30, 32, 4, 0}, .lines = {{1, "Frage"}}};
  host.keys("{F1}{F1}");
  EXPECT_EQ(textBoxKey(kit, box), scan::f1);
  EXPECT_EQ(host.beeps, 0);  // no topic: F1 is the caller's
  EXPECT_EQ(textBoxKey(kit, box, 0), scan::f1);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(kit.windowcount, 0);
}

// One answer to the printer request and what follows from it.
struct PrinterAnswer {
  const char* name;
  const char* keys;
  bool printsOnEnter;    // printOnEnter runs the printout
  bool printsUnlessEsc;  // printUnlessEsc runs the printout
  int beeps;             // the help on printing was asked for
};

// Gives the name shown in gtest's failure messages; answerName gives the same name as the suffix
// of each instance.
void PrintTo(const PrinterAnswer& a, std::ostream* os) { *os << a.name; }
std::string answerName(const ::testing::TestParamInfo<PrinterAnswer>& p) { return p.param.name; }

class PrinterRequest : public Dialogs, public ::testing::WithParamInterface<PrinterAnswer> {};

// Both requests read the same keys in turn, so printed adds up across them and an F1 answer beeps
// twice.
TEST_P(PrinterRequest, PrintsAfterTheAnswersThatAgree) {
  const auto& a = GetParam();
  int printed = 0;
  host.keys(a.keys);
  printOnEnter(kit, [&] { ++printed; });
  EXPECT_EQ(printed, a.printsOnEnter ? 1 : 0);
  host.keys(a.keys);
  printUnlessEsc(kit, [&] { ++printed; });
  EXPECT_EQ(printed, (a.printsOnEnter ? 1 : 0) + (a.printsUnlessEsc ? 1 : 0));
  EXPECT_EQ(host.beeps, 2 * a.beeps);
  EXPECT_EQ(kit.windowcount, 0);
}

// Only Esc keeps printUnlessEsc from printing, and only Enter makes printOnEnter print.
INSTANTIATE_TEST_SUITE_P(Keys, PrinterRequest,
                         ::testing::Values(PrinterAnswer{"Enter", "{Enter}", true, true, 0},
                                           PrinterAnswer{"Esc", "{Esc}", false, false, 0},
                                           PrinterAnswer{"F1", "{F1}", false, true, 1},
                                           PrinterAnswer{"Letter", "x", false, true, 0}),
                         answerName);

// F10 throws Abort from either request before the printout callback can run.
TEST_F(Dialogs, F10AtThePrinterRequestAbortsBeforeAnyPrintout) {
  int printed = 0;
  host.keys("{F10}");
  EXPECT_THROW(printOnEnter(kit, [&] { ++printed; }), Abort);
  host.keys("{F10}");
  EXPECT_THROW(printUnlessEsc(kit, [&] { ++printed; }), Abort);
  EXPECT_EQ(printed, 0);
}

TEST(PrintTitle, EmphasisedTitleOverItsRule) {
  struct Sink : Printer {
    std::string bytes;
    void put(uint8_t b) override { bytes += static_cast<char>(b); }
  } sink;
  PrintStream out(sink);
  printTitle(out, 5, "Titel", 3, 7);
  out.newline();
  // The literal is split after each \x1B because the hex escape would otherwise take the following
  // E or F as one more hex digit.
  EXPECT_EQ(sink.bytes,
            "\x1B"
            "E   Titel\r\n  -------\r\n\x1B"
            "F\r\n");
}

}  // namespace
}  // namespace zk
