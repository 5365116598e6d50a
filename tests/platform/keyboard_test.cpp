/*
 * Exercises the key ring: keys are pushed and taken in order, lastkey reports the last key taken
 * as the value each case pins (a character code for some keys, a scan code for others), and stuff
 * swaps the waiting keys for a given list.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace zk {
namespace {

int takeAndLast(KeyWord w) {
  Keyboard kb;
  kb.push(KeyPress{w, 0});
  kb.take();
  return kb.lastkey();
}

TEST(Keyboard, LastkeyIsCharacterOrScanCode) {
  const std::pair<KeyWord, int> cases[] = {
      {key::enter, 13},       {key::esc, 27},           {key::f(1), 59},          {key::f(10), 68}, {key::up, 72},
      {key::right, 77},       {keyForChar(0x84), 0x28}, {keyForChar(0xE1), 0x0C},  // ä and ß give their scan codes
      {keyForChar('j'), 'j'}, {key::alt('x'), 0x2D},
  };
  for (auto [w, expected] : cases) EXPECT_EQ(takeAndLast(w), expected) << keyName(w);
}

TEST(Keyboard, ClearKeepsTheLastKeyTaken) {
  Keyboard kb;
  kb.push(KeyPress{key::f(3), 0});
  kb.push(KeyPress{key::enter, 0});
  kb.take();
  kb.clear();
  EXPECT_TRUE(kb.empty());
  // clear drops the Enter still waiting, yet lastkey keeps reporting F3, which was taken before.
  EXPECT_EQ(kb.lastkey(), 61);
}

TEST(Keyboard, LastkeyWrapsAroundTheRing) {
  Keyboard kb;
  for (int i = 0; i < Keyboard::slots; ++i) {
    kb.push(KeyPress{keyForChar(static_cast<uint8_t>('a' + i)), 0});
    kb.take();
  }
  // The head is back at slot 0: the key before it sits in the last slot.
  EXPECT_EQ(kb.lastkey(), 'a' + Keyboard::slots - 1);
}

TEST(Keyboard, RingHoldsFifteenKeys) {
  Keyboard kb;
  // Fifteen pushes fill the ring; the sixteenth is refused rather than written over the oldest
  // key.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(kb.push(KeyPress{key::space, 0})) << i;
  EXPECT_TRUE(kb.full());
  EXPECT_FALSE(kb.push(KeyPress{key::enter, 0}));
  int n = 0;
  while (kb.take()) ++n;
  EXPECT_EQ(n, 15);
}

TEST(Keyboard, StuffReplacesWaitingKeys) {
  Keyboard kb;
  kb.push(KeyPress{keyForChar('x'), 0});
  // The waiting 'x' is dropped, so only the stuffed keys come out.
  kb.stuff({key::down, key::enter});
  EXPECT_EQ(kb.take()->word, key::down);
  EXPECT_EQ(kb.take()->word, key::enter);
  EXPECT_FALSE(kb.take());
  EXPECT_EQ(kb.lastkey(), 13);
}

TEST(Keyboard, StuffKeepsAtMostFifteen) {
  Keyboard kb;
  std::vector<KeyWord> many(20, key::tab);
  // Of twenty keys only the first fifteen are kept, so the Esc at index 14 is the last one taken.
  many[14] = key::esc;
  kb.stuff(many);
  int n = 0;
  KeyWord last = 0;
  while (auto k = kb.take()) {
    ++n;
    last = k->word;
  }
  EXPECT_EQ(n, 15);
  EXPECT_EQ(last, key::esc);
}

}  // namespace
}  // namespace zk
