/*
 * Keeps key words and their shift states in two parallel rings; one slot always stays free so that
 * head equal to tail means empty, which caps the waiting keys at 15.
 */
#include "platform/keyboard.h"

namespace zk {

bool Keyboard::push(KeyPress k) {
  if (full()) return false;
  ring_[static_cast<std::size_t>(tail_)] = k.word;
  shift_[static_cast<std::size_t>(tail_)] = k.shift;
  tail_ = next(tail_);
  return true;
}

std::optional<KeyPress> Keyboard::take() {
  if (empty()) return std::nullopt;
  KeyPress k{ring_[static_cast<std::size_t>(head_)], shift_[static_cast<std::size_t>(head_)]};
  head_ = next(head_);
  return k;
}

int Keyboard::lastkey() const {
  KeyWord w = lastWord();
  uint8_t c = charOf(w);
  // Enter gives 13; Up, with character code 0, gives its scan code 72.
  return (c == 0 || c >= 128) ? scanOf(w) : c;
}

void Keyboard::stuff(std::span<const KeyWord> keys) {
  tail_ = head_;
  int n = 0;
  for (KeyWord k : keys) {
    if (n++ == slots - 1) break;
    push(KeyPress{k, 0});
  }
}

}  // namespace zk
