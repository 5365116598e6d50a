// The help-file format byte by byte. The compiler, the viewer and the test
// files all take it from one header, so a slip there would go unseen by the
// other tests; these pin the bytes themselves.
#include "platform/helpformat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zk::helpfile {
namespace {

using namespace std::string_literals;

TEST(HelpFormat, HeaderIsSignatureWidthAndHighestTopic) {
  const std::string bytes = "Quellborn Textdatei-Format   Kennung V2.0  \x0D\x0A\x07\x1A"s + "\x40\x02\x01"s;
  EXPECT_EQ(headerSize, 50u);
  EXPECT_EQ(header({64, 258}), bytes);
  auto h = readHeader(bytes);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->width, 64);
  EXPECT_EQ(h->highest, 258);
  std::string changed = bytes;
  changed[46] = '\x1B';
  EXPECT_FALSE(readHeader(changed));
  EXPECT_FALSE(readHeader(bytes.substr(0, 49)));
}

TEST(HelpFormat, DirectoryEntryReadsBackWhatIsWritten) {
  const std::string bytes = "\x02"s + "Ab" + "\x01\x02\x03\x04"s + "\x07";
  EXPECT_EQ(entry("Ab", 0x04030201, 7), bytes);
  EXPECT_EQ(entrySize(2), bytes.size());
  std::size_t at = 0;
  auto read = [&](void* to, std::size_t n) {
    if (n > bytes.size() - at) return false;
    bytes.copy(static_cast<char*>(to), n, at);
    at += n;
    return true;
  };
  DirEntry e;
  ASSERT_TRUE(readEntry(read, e));
  EXPECT_EQ(e.name, "Ab");
  EXPECT_EQ(e.offset, 0x04030201u);
  EXPECT_EQ(e.lines, 7);
  EXPECT_FALSE(readEntry(read, e));  // nothing left
}

TEST(HelpFormat, LinkRecord) { EXPECT_EQ(linkRecord("Ziel", 0x0102), "\0\x04Ziel\x02\x01"s); }

// Search text is raised for a-z and ä ö ü only, unlike the editors' capitals.
TEST(HelpFormat, SearchCapitals) {
  const std::pair<uint8_t, uint8_t> table[] = {{'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'`', '`'},
                                               {'{', '{'},   {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A},
                                               {0x82, 0x82}, {0x86, 0x86}, {0x87, 0x87}, {0x91, 0x91}};
  for (auto [in, out] : table) EXPECT_EQ(searchCapital(in), out) << int(in);
  EXPECT_EQ(searchCapitals("ab\x84\x82"), "AB\x8E\x82");
}

}  // namespace
}  // namespace zk::helpfile
