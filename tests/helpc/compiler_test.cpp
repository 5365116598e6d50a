/*
 * Checks the help compiler from several sides: faulty sources are refused with a file and line in
 * the error, each topic has a line limit and a link limit, and an unreachable topic is a warning
 * that strict mode turns into an error. It also checks the exact bytes of a small compiled file,
 * that the viewer searches and follows links in what the compiler writes, and that every shipped
 * help source compiles in strict mode without a single message.
 */
#include <gtest/gtest.h>

#include "helpc.h"
#include "screenkit/helpview.h"
#include "screenkit/windows.h"
#include "support/harness.h"
#include "support/helpfiles.h"

namespace zk::test {
namespace {

using helpc::compile;

// Returns the formatted text of the first message flagged as an error, or an empty string when
// there is none, so a search in the result then fails and prints the whole text.
std::string firstError(const helpc::Result& r) {
  for (const auto& m : r.messages)
    if (m.error) return m.format();
  return "";
}

// One faulty source: what names the case in failure output, line is the source line the error must
// name, and message is a part the error text must contain.
struct Fault {
  const char* what;
  std::string source;
  int line;
  const char* message;
};

TEST(HelpCompiler, FaultsNameFileAndLine) {
  const std::string head = "@width 20\n@topic Index\n";
  const Fault faults[] = {
      {"dangling link", head + "ok\nsiehe [[Nirgends]]\n", 4, "unknown link target 'Nirgends'"},
      {"not in CP437", head + "Preis 5 €\n", 3, "U+20AC is not in code page 437"},
      {"too wide", head + "123456789012345678901\n", 3, "21 columns wide"},
      {"wide by tab", head + "12345678901234567\tx\n", 3, "columns wide"},
      {"link widens", head + "1234567890123456789 [[Index]]\n", 3, "columns wide"},
      {"too many bytes", "@width 10\n@topic A\n[[|A]][[|A]][[|A]][[|A]][[|A]][[|A]][[|A]][[|A]][[|A]]\n", 3, "bytes"},
      {"duplicate", head + "@topic Index\n", 3, "duplicate topic name"},
      {"long name", head + "@topic " + std::string(68, 'n') + "\n", 3, "longer than 67"},
      {"width", "@width 75\n@topic A\n", 1, "width must be"},
      {"open link", head + "[[Index\n", 3, "closing"},
      {"control",
       head + "a\x01"
              "b\n",
       3, "control character"},
      {"unknown directive", head + "@titel X\n", 3, "unknown directive"},
      {"text first", "Hallo\n@topic A\n", 1, "before the first"},
  };
  // Every source is compiled under the name quelle.txt, so each first error must hold
  // "quelle.txt:<line>: error: " followed somewhere by the case's message part.
  for (const auto& f : faults) {
    auto r = compile(f.source, "quelle.txt");
    EXPECT_FALSE(r.ok) << f.what;
    std::string e = firstError(r);
    EXPECT_NE(e.find("quelle.txt:" + std::to_string(f.line) + ": error: "), std::string::npos) << f.what << ": " << e;
    EXPECT_NE(e.find(f.message), std::string::npos) << f.what << ": " << e;
  }
}

TEST(HelpCompiler, LineAndLinkLimitsPerTopic) {
  std::string s = "@width 40\n@topic A\n";
  // 250 lines of "x" in one topic give an error naming that count of lines.
  for (int i = 0; i < 250; ++i) s += "x\n";
  EXPECT_NE(firstError(compile(s, "f")).find("250 lines"), std::string::npos);
  s = "@width 40\n@topic A\n";
  // Likewise 167 links in one topic, each leading back to the topic itself, give an error naming
  // that count of links.
  for (int i = 0; i < 167; ++i) s += "[[A]]\n";
  EXPECT_NE(firstError(compile(s, "f")).find("167 links"), std::string::npos);
}

TEST(HelpCompiler, Reachability) {
  const std::string s = "@topic Index\n[[Eins]]\n@topic Eins\n@topic Zwei\n[[Index]]\n";
  auto loose = compile(s, "f.txt");
  // Without strict the unreachable topic is the only message and only a warning, so the compile
  // still succeeds.
  EXPECT_TRUE(loose.ok);
  ASSERT_EQ(loose.messages.size(), 1u);
  EXPECT_EQ(loose.messages[0].format(), "f.txt:4: warning: topic 'Zwei' cannot be reached from topic 0");
  // With strict the same finding is an error and the result is not ok.
  auto strict = compile(s, "f.txt", {.strict = true});
  EXPECT_FALSE(strict.ok);
  EXPECT_EQ(firstError(strict), "f.txt:4: error: topic 'Zwei' cannot be reached from topic 0");
}

TEST(HelpCompiler, LayoutOfTheFile) {
  auto r = compile(
      "@width 30\n@topic Inhalt\n@title Über ~alles~\n\t~a~ [[Text| Ende ]] x\n\n\n@topic Ende\n[[Inhalt]]\n", "f");
  ASSERT_TRUE(r.ok) << firstError(r);
  // Real topics first, then the capital names; the trailing blank lines are
  // gone; blanks around a link's target do not count; the blank after "]]"
  // is dropped; "Ü" is CP437 9A.
  std::string title =
      "\x9A"
      "ber ~alles~";
  // The leading tab and the tildes stay in the stored line; the link shows "Text" and targets
  // topic 1, Ende.
  std::string line = std::string("\t~a~ ") + link("Text", 1) + "x";
  // Every stored string is preceded by one length byte: first the title, then each line.
  std::string body1 = std::string(1, static_cast<char>(title.size())) + title + static_cast<char>(line.size()) + line;
  std::string line2 = link("Inhalt", 0);
  // Ende has no @title line, so its name serves as its four-byte title; its one line is the link
  // back to topic 0.
  std::string body2 = std::string(1, '\x04') + "Ende" + static_cast<char>(line2.size()) + line2;
  // A directory entry: name length, name, the topic body's offset as four little-endian bytes, and
  // the topic's line count.
  auto entry = [](const std::string& name, uint32_t off, int n) {
    std::string e(1, static_cast<char>(name.size()));
    e += name;
    for (int k = 0; k < 4; ++k) e += static_cast<char>((off >> (8 * k)) & 0xFF);
    return e + static_cast<char>(n);
  };
  // The bodies start after the 50 bytes ahead of the directory plus four entries of 6 bytes each
  // plus the name: 50 + 12 + 10 + 12 + 10 = 94.
  uint32_t base = 50 + (6 + 6) + (6 + 4) + (6 + 6) + (6 + 4);
  // After the signature come the width byte (30) and the highest topic index 3 as two
  // little-endian bytes; the capital entries point at the same bodies as the real ones.
  std::string expect = helpSignature + "\x1E" + std::string("\x03\x00", 2) + entry("Inhalt", base, 1) +
                       entry("Ende", base + static_cast<uint32_t>(body1.size()), 1) + entry("INHALT", base, 1) +
                       entry("ENDE", base + static_cast<uint32_t>(body1.size()), 1) + body1 + body2;
  EXPECT_EQ(r.bytes, expect);
}

// What the compiler writes, the viewer shows: a search in small letters finds
// a mixed-case name through its capital entry, and links lead to real topics.
TEST(HelpCompiler, CompiledFileInTheViewer) {
  auto r = compile("@width 60\n@topic Inhalt\nZum [[Ablauf]]\n@topic Ablauf\n@title So geht es\n[[Inhalt]]\n", "f");
  ASSERT_TRUE(r.ok);
  TempDir dir;
  // The compiled bytes go into a temporary folder that the headless host uses as its disk.
  dir.write("t.hlp", r.bytes);
  HeadlessHost host(dir.path);
  Kit kit(host);
  helpwindow(kit, 3, 21);
  helpoutfit(kit, 1);
  // The keys are queued before help runs: typing "abl" and Enter searches for a topic and lands on
  // Ablauf.
  host.keys("abl{Enter}");
  EXPECT_FALSE(runWithKit(host, kit, [&] { help(kit, "t.hlp", "Inhalt", 0); }));
  // Row 4 shows the topic's title and row 6 its first line, padded with blanks to the compared
  // width.
  EXPECT_EQ(at(kit.screen, 4, 11, 12), "So geht es  ");
  EXPECT_EQ(at(kit.screen, 6, 10, 8), "Inhalt  ");
  host.keys("{Enter}");  // the link back leads to topic 0
  EXPECT_FALSE(runWithKit(host, kit, [&] { help(kit, "t.hlp", "Ablauf", 0); }));
  // After the link back, Inhalt's title and its one line are shown.
  EXPECT_EQ(at(kit.screen, 4, 11, 8), "Inhalt  ");
  EXPECT_EQ(at(kit.screen, 6, 10, 12), "Zum Ablauf  ");
}

// The shipped sources compile cleanly and reach every topic from the index;
// the named start topics of the program are there.
TEST(HelpCompiler, ShippedHelpFiles) {
  struct Shipped {
    const char* name;
    std::vector<std::string> topics;
  };
  const Shipped files[] = {
      {"zikhilf", {"Inhalt", "Ablauf", "Laden Datei", "Schalten", "Drucken", "Eingeben"}},
      {"lesezhb", {"Einleitung"}},
      {"ziktips", {"Allgemeines"}},
      {"reclame", {"Programme"}},
  };
  for (const auto& f : files) {
    // The sources are read from the help folder of the source tree named by ZIRKANO_SOURCE_DIR.
    std::string path = std::string(ZIRKANO_SOURCE_DIR) + "/help/" + f.name + ".txt";
    std::string src = readFile(path);
    ASSERT_FALSE(src.empty()) << path;
    // Strict mode, so an unreachable topic fails too; the loop below fails on any message at all,
    // warnings included.
    auto r = compile(src, path, {.strict = true});
    EXPECT_TRUE(r.ok) << f.name;
    for (const auto& m : r.messages) ADD_FAILURE() << m.format();
    for (const auto& t : f.topics) {
      // Each named start topic must appear in the source as an exact "@topic NAME" line.
      EXPECT_NE(src.find("@topic " + t + "\n"), std::string::npos) << f.name << ": " << t;
    }
  }
}

}  // namespace
}  // namespace zk::test
