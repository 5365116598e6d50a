// Where a bar stands in a list that is longer than its window, and which
// line the window starts with: the cursor keys move it, the window follows.
#pragma once

namespace zk {

struct ListPosition {
  int count = 0;  // lines in the list
  int rows = 1;   // lines the window shows
  int bar = 0;    // the line under the bar
  int top = 0;    // the line at the top of the window

  // The bar to line (held within the list), the window moved as little as
  // it must to show it.
  void moveTo(int line);
  // Up/Down, PgUp/PgDn, Pos1/Ende as commandKey reports them; false for any
  // other key.
  bool handle(int key);
};

}  // namespace zk
