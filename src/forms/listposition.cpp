#include "forms/listposition.h"

#include <algorithm>

#include "platform/keys.h"

namespace zk {

void ListPosition::moveTo(int line) {
  bar = std::clamp(line, 0, std::max(count - 1, 0));
  // A list that got shorter fills the window from its end.
  top = std::clamp(std::min(top, count - rows), std::max(bar - rows + 1, 0), bar);
}

bool ListPosition::handle(int key) {
  switch (key) {
    case scan::up: moveTo(bar - 1); break;
    case scan::down: moveTo(bar + 1); break;
    case scan::pgup: moveTo(bar - rows); break;
    case scan::pgdn: moveTo(bar + rows); break;
    case scan::home: moveTo(0); break;
    case scan::end: moveTo(count - 1); break;
    default: return false;
  }
  return true;
}

}  // namespace zk
