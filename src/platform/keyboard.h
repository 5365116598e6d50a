// The BIOS keyboard ring: 16 key words with head and tail. The words stay in
// the ring after they are taken, which is what lastkey reads.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <span>

#include "platform/keys.h"

namespace zk {

class Keyboard {
 public:
  static constexpr int slots = 16;

  bool empty() const { return head_ == tail_; }
  bool full() const { return next(tail_) == head_; }
  // Puts a key behind the waiting ones; false when the ring is full.
  bool push(KeyPress k);
  // Takes the next waiting key.
  std::optional<KeyPress> take();
  // The key most recently taken: the word just before the head.
  KeyWord lastWord() const { return ring_[static_cast<std::size_t>(prev(head_))]; }
  // Character code, or the scan code when the character code is 0 or >= 128.
  int lastkey() const;
  // Discards the waiting keys (tail := head); lastkey is unaffected.
  void clear() { tail_ = head_; }
  // Replaces the waiting keys with up to 15 given ones.
  void stuff(std::span<const KeyWord> keys);
  void stuff(std::initializer_list<KeyWord> keys) { stuff(std::span<const KeyWord>(keys.begin(), keys.size())); }

 private:
  static int next(int i) { return (i + 1) % slots; }
  static int prev(int i) { return (i + slots - 1) % slots; }
  std::array<KeyWord, slots> ring_{};
  std::array<uint8_t, slots> shift_{};
  int head_ = 0;  // next key to take
  int tail_ = 0;  // next free slot
};

}  // namespace zk
