// The shared --help layout: long usage forms and option texts are wrapped
// within 80 columns, and every help names the command's manual page.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/cli.h"

namespace zk {
namespace {

// Captures what printHelp writes to standard output and splits it at newlines; getline drops each
// newline, so a final one adds no empty element.
std::vector<std::string> helpLines(const cli::Command& cmd) {
  testing::internal::CaptureStdout();
  cli::printHelp(cmd);
  std::istringstream text(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// Columns of UTF-8 text.
std::size_t columns(const std::string& s) {
  std::size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the two-byte "Ä" counts
  // as one column.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(HelpLayout, LongUsageWrapsUnderItsFirstArgument) {
  const cli::Command cmd{"zirkano-test",
                         {"--fahrer NAME [--bemerkung TEXT] [--alle-sportarten] [--probe] DATEI.TRA AKTIVITÄT..."},
                         "Zusammenfassung.",
                         {{"--lang",
                           "eine Beschreibung, die so lang ist, dass sie in der Spalte der "
                           "Beschreibungen weitergehen muss, ohne ein Wort zu trennen"}},
                         ""};
  const auto lines = helpLines(cmd);
  ASSERT_GE(lines.size(), 2u);
  // The usage form is cut before the first word that would pass column 80: "Aufruf: zirkano-test "
  // is 21 columns, the words through "[--alle-sportarten]" reach 73, and " [--probe]" would make
  // 83.
  EXPECT_EQ(lines[0], "Aufruf: zirkano-test --fahrer NAME [--bemerkung TEXT] [--alle-sportarten]");
  EXPECT_EQ(lines[1], std::string(21, ' ') + "[--probe] DATEI.TRA AKTIVITÄT...");
  for (const auto& line : lines) EXPECT_LE(columns(line), 80u) << line;
  const std::string help = [&] {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }();
  // Option descriptions start at column 24 and wrap there, breaking only between words; the lines
  // are joined back with newlines so the whole wrapped block can be searched at once.
  const std::string indent(24, ' ');
  EXPECT_NE(help.find("  --lang                eine Beschreibung, die so lang ist, dass sie in der\n" + indent +
                      "Spalte der Beschreibungen weitergehen muss, ohne ein\n" + indent + "Wort zu trennen\n"),
            std::string::npos)
      << help;
  EXPECT_EQ(lines.back(), "Mehr in „man zirkano-test“.");
}

TEST(HelpLayout, ShortFormsStayAsTheyAre) {
  const cli::Command cmd{"zirkano-test", {"", "QUELLE AUSGABE"}, "Zusammenfassung.", {}, "Exit-Status: 0."};
  const auto lines = helpLines(cmd);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Aufruf: zirkano-test");
  // A second form is indented by the width of "Aufruf: " so the command names line up; the empty
  // first form prints the name alone.
  EXPECT_EQ(lines[1], "        zirkano-test QUELLE AUSGABE");
  // The last text given to Command comes third from the end, followed by an empty line and the
  // manual-page line.
  EXPECT_EQ(lines[lines.size() - 3], "Exit-Status: 0.");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "Mehr in „man zirkano-test“.");
}

}  // namespace
}  // namespace zk
