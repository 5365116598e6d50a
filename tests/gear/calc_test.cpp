// The input block: header form, tooth fields, the check and the whole flow.
#include <gtest/gtest.h>

#include <string>

#include "forms/texts.h"
#include "gear/gear.h"
#include "gear/gearrun.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "support/harness.h"

namespace zk {
namespace {

using GearCalc = test::GearRun;

// Escape in the empty header form ends the input at once. run() returns false because the keys are
// used up while the notice is still on screen, and exactly one beep is expected.
TEST_F(GearCalc, IncompleteInputShowsNotice4) {
  EXPECT_FALSE(run("{Esc}"));  // everything empty; the notice waits for its key
  const std::string s = screen();
  for (const char* line : {"Sie haben unvollständige", "Angaben gemacht !", "Bitte noch einmal anfangen !"})
    EXPECT_NE(s.find(line), std::string::npos) << line << "\n" << s;
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(GearCalc, IncompleteInputLeavesCleanly) {
  // Esc after the sprocket count leaves the cadence field empty. Both tooth counts are still
  // typed, and the last Enter answers the notice, so gearcalc returns.
  EXPECT_TRUE(run("28{Enter}1{Enter}1{Esc}52{Enter}13{Enter}{Enter}"));  // no cadence
  // After the notice nothing may be left behind: no open window, a blank tooth cell, the plain
  // status line and no printer bytes.
  EXPECT_EQ(kit.windowcount, 0);
  EXPECT_EQ(test::at(kit.screen, 13, 10, 2), "  ");
  EXPECT_EQ(row(25).find("F1-Hilfe"), 4u);
  EXPECT_TRUE(host.capture().bytes.empty());
}

TEST_F(GearCalc, OneRingOneSprocket) {
  // The trailing blank is a key on the table screen. The keys run out there, so the table can be
  // read.
  EXPECT_FALSE(run("28{Enter}1{Enter}1{Enter}90{Esc}52{Enter}13{Enter} "));
  // 52/13 on 28 inch gives 8.94 m and 48.3 km/h at 90 per minute, the first row of the worked
  // table in the model tests.
  EXPECT_EQ(test::at(kit.screen, 20, 30, 5), " 8.94");
  EXPECT_EQ(test::at(kit.screen, 22, 45, 5), " 48.3");
  EXPECT_EQ(test::at(kit.screen, 20, 10, 17), "Entfaltung in m :");
  EXPECT_EQ(row(25).substr(0, 49), " F1-Hilfe  F10-PrgAbbruch  Schalten:Cursor-Tasten");
}

TEST_F(GearCalc, EscInToothFieldDoesNotLeaveIt) {
  // Esc and Up in the first tooth field change nothing, so the result matches the plain one-by-one
  // run.
  EXPECT_FALSE(run("28{Enter}1{Enter}1{Enter}90{Esc}52{Esc}{Up}{Enter}13{Enter} "));
  EXPECT_EQ(test::at(kit.screen, 20, 30, 5), " 8.94");
}

TEST_F(GearCalc, ElevenChainringsIsSubscriptError) {
  std::string keys = "28{Enter}11{Enter}1{Enter}90{Esc}";
  // Only ten rings are typed: the subscript error is expected before the eleventh tooth field is
  // reached.
  for (int i = 0; i < 10; ++i) keys += "40{Enter}";
  EXPECT_RUNTIME_ERROR(err::subscript, run(keys));
}

// F10 throws Abort out of run() instead of returning.
TEST_F(GearCalc, F10InHeaderFormAborts) { EXPECT_THROW(run("28{F10}"), Abort); }

TEST_F(GearCalc, PrintedAfterEnterAtThePrompt) {
  // Printer 1 is passed. Esc leaves the table screen, Enter at the prompt prints, and the bytes
  // must equal the golden file.
  EXPECT_TRUE(run("28{Enter}2{Enter}2{Enter}80{Esc}52{Enter}42{Enter}13{Enter}21{Enter}{Esc}{Enter}", 1));
  test::expectGolden("gear/print_28_2x2.prn", host.capture().bytes);
  EXPECT_EQ(kit.windowcount, 0);
}

// The printout shows what the table screen left: sprocket 1 raised to 9, a
// sprocket stepped over its equal predecessor, a cadence stepped to 0 that
// counts as 80.
TEST_F(GearCalc, PrintsWhatTheTableScreenLeft) {
  EXPECT_TRUE(
      run("26{Enter}3{Enter}3{Enter}1{Esc}48{Enter}38{Enter}28{Enter}8{Enter}14{Enter}14{Enter}"
          "{Right}{Down}{Down}{F6}{Esc}{Enter}",
          1));
  const std::string& bytes = host.capture().bytes;
  test::expectGolden("gear/print_26_3x3_corrected.prn", bytes);
  EXPECT_NE(bytes.find("Geschwindigkeit bei  80 Umdrehungen/Minute"), std::string::npos);
  // Rows for sprocket 9 with chainrings 48, 38 and 28.
  EXPECT_NE(bytes.find("\r\n          9       11.07     8.76      6.45 \r\n"), std::string::npos);
  // Sprocket 15, the second 14 stepped past its equal predecessor.
  EXPECT_NE(bytes.find("\r\n          15      6.64      5.26      3.87 \r\n"), std::string::npos);
}

TEST_F(GearCalc, PrintsTheRaisedCadence) {
  // Each F5 adds one to the cadence, so 90 becomes 92.
  EXPECT_TRUE(run("28{Enter}1{Enter}2{Enter}90{Esc}52{Enter}13{Enter}21{Enter}{F5}{F5}{Esc}{Enter}", 1));
  const std::string& bytes = host.capture().bytes;
  // The literal is split so that E is not read as part of the hex escape \x1B.
  EXPECT_NE(bytes.find("\x1B"
                       "E        Geschwindigkeit bei  92 Umdrehungen/Minute\r\n"),
            std::string::npos);
  // 8.9372025 m and 5.5325060 m at 92 per minute.
  EXPECT_NE(bytes.find("\r\n          13      49.3\r\n          21      30.5\r\n\r\n\r\r\n\f\r\n"), std::string::npos);
}

TEST_F(GearCalc, EscAtThePromptPrintsNothing) {
  // The first Esc leaves the table screen. The second declines printing at the prompt.
  EXPECT_TRUE(run("28{Enter}1{Enter}1{Enter}80{Esc}52{Enter}13{Enter}{Esc}{Esc}", 1));
  EXPECT_TRUE(host.capture().bytes.empty());
}

}  // namespace
}  // namespace zk
