// "Info" > "Druck Handbuch": the manual's topics on paper, as plain text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/windows.h"
#include "shell/helpscreens.h"
#include "support/harness.h"
#include "support/helpfiles.h"
#include "support/program_fixture.h"

namespace zk {
namespace {

const std::string esc = "\x1B";

// The lines of a printout, split at CR LF.
std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(bytes.substr(from, at - from));
  }
  return lines;
}

// The titles as printed: the lines that switch emphasis on.
std::vector<std::string> printedTitles(const std::string& bytes) {
  std::vector<std::string> titles;
  for (const auto& l : printedLines(bytes)) {
    if (l.starts_with(esc + "E")) titles.push_back(cp437::toUtf8(l.substr(2 + 3)));
  }
  return titles;
}

struct ManualPrint : test::ProgramFixture {
  void copyManual() {
    std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/lesezhb.hlp", dir.path / "lesezhb.hlp");
  }
  // The printer switch on, then "Info" > "Druck Handbuch" and the answer.
  test::ProgramRun printWith(std::string_view answer) { return run(" ed" + std::string("id") + std::string(answer)); }
};

TEST_F(ManualPrint, PrinterOffGivesMessage6) {
  copyManual();
  auto r = run(" id");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Zur Ausführung den Drucker"));
  EXPECT_TRUE(shows(r, "auf 'ON' stellen !"));
  EXPECT_EQ(host.capture().bytes, "");
}

// The titles of the manual's source, in the order they stand there.
std::vector<std::string> sourceTitles() {
  std::ifstream in(std::string(ZIRKANO_SOURCE_DIR) + "/help/lesezhb.txt");
  std::vector<std::string> titles;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("@topic ")) titles.push_back(line.substr(7));
    if (line.starts_with("@title ")) titles.back() = line.substr(7);
  }
  return titles;
}

TEST_F(ManualPrint, EnterPrintsEveryTopicInFileOrder) {
  copyManual();
  auto r = printWith("{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Druck Handbuch"));  // back at the Info pull-down
  const std::string& bytes = host.capture().bytes;
  const auto titles = sourceTitles();
  ASSERT_GE(titles.size(), 10u);
  EXPECT_EQ(printedTitles(bytes), titles);
  // The text is plain: a link is its text, "~" a blank; no line is wider
  // than the paper.
  EXPECT_NE(bytes.find("\r\n     Einleitung\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n    F1       Hilfe zur Lage, in der Sie gerade sind\r\n"), std::string::npos);
  for (const auto& line : printedLines(bytes)) {
    // One byte a column; ESC E and ESC F take none on paper.
    const std::string shown = std::regex_replace(line, std::regex("\x1B[EF]"), "");
    EXPECT_LE(shown.size(), 80u) << line;
    EXPECT_EQ(shown.find('~'), std::string::npos) << line;
    EXPECT_EQ(shown.find('\0'), std::string::npos) << line;
  }
  EXPECT_TRUE(bytes.ends_with("\r\r\n\f\r\n"));
}

TEST_F(ManualPrint, EscAndF1PrintNothing) {
  copyManual();
  auto r = printWith("{Esc}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(host.capture().bytes, "");
  r = printWith("{F1}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(host.capture().bytes, "");
}

// Without the manual the error window says so before the printer is asked for.
TEST_F(ManualPrint, MissingManualIsError53) {
  auto r = printWith("");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Datei nicht gefunden"));
  EXPECT_FALSE(shows(r, "Frage Druck"));
}

TEST_F(ManualPrint, NoHelpFileIsError62) {
  dir.write("lesezhb.hlp", "Quellborn, aber keine Hilfedatei");
  auto r = printWith("");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Datei unvollständig"));
  EXPECT_EQ(host.capture().bytes, "");
}

// A help file of the compiler's kind: the directory lists every topic once
// more in capitals, pointing to the same text, after the real ones.
std::string manualFixture(int cutAt = 0) {
  using test::RawTopic;
  const std::vector<RawTopic> topics = {
      {"Inhalt", "Inhalt des Handbuchs", {"Siehe " + test::link("Teil", 1) + "und mehr", "", "\tTab~hell~dunkel"}},
      {"Teil", "Ein Teil", {"Zeile eins", "Zeile zwei"}},
  };
  std::string dir, body;
  std::size_t dirSize = 0;
  for (const auto& t : topics) dirSize += 2 * helpfile::entrySize(t.name.size());
  std::vector<std::size_t> offsets;
  for (const auto& t : topics) {
    offsets.push_back(helpfile::headerSize + dirSize + body.size());
    helpfile::appendCounted(body, t.title);
    for (const auto& l : t.lines) helpfile::appendCounted(body, l);
  }
  for (std::size_t k = 0; k < topics.size(); ++k) {
    dir += helpfile::entry(topics[k].name, offsets[k], static_cast<int>(topics[k].lines.size()));
  }
  for (std::size_t k = 0; k < topics.size(); ++k) {
    dir +=
        helpfile::entry(helpfile::searchCapitals(topics[k].name), offsets[k], static_cast<int>(topics[k].lines.size()));
  }
  std::string file = helpfile::header({30, 3}) + dir + body;
  return cutAt > 0 ? file.substr(0, file.size() - static_cast<std::size_t>(cutAt)) : file;
}

struct ManualText : ::testing::Test {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  std::string print(std::string_view keys) {
    host.keys(keys);
    initscreen(kit);
    initwindows(kit);
    test::runWithKit(host, kit, [&] { printManual(kit, on); });
    return host.capture().bytes;
  }
  int16_t on = 1;
};

TEST_F(ManualText, TopicsOnceEachAsPlainText) {
  dir.write("LESEZHB.HLP", manualFixture());
  const std::string bytes = print("{Enter}");
  const std::string expected = "\r\n\r\n" + esc + "E   Inhalt des Handbuchs\r\n   --------------------\r\n" + esc +
                               "F\r\n"
                               // The link's text and a blank; a tab to the next stop, 8 columns on;
                               // each "~" a blank.
                               "   Siehe Teil und mehr\r\n\r\n           Tab hell dunkel\r\n\r\n\r\n" +
                               esc + "E   Ein Teil\r\n   --------\r\n" + esc +
                               "F\r\n   Zeile eins\r\n   Zeile zwei\r\n\r\n\r\n\r\r\n\f\r\n";
  EXPECT_EQ(bytes, expected);
}

// A file cut off inside the last topic: what can be read is printed.
TEST_F(ManualText, CutOffTopicKeepsItsFirstLines) {
  dir.write("lesezhb.hlp", manualFixture(5));
  const std::string bytes = print("{Enter}");
  EXPECT_NE(bytes.find("   Zeile eins\r\n\r\n\r\n\r\r\n\f\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("Zeile zwei"), std::string::npos);
}

}  // namespace
}  // namespace zk
