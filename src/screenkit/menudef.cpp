/*
 * Builds the definition strings that menu and popmenu parse: items as "<", hot key, "*" or blank,
 * ">", padded text; groups as bracketed titles followed by their item lists.
 */
#include "screenkit/menudef.h"

namespace zk {

std::string menuList(std::span<const MenuItem> items, std::size_t width) {
  std::string s;
  for (const MenuItem& it : items) {
    s += '<';
    s += it.hot;
    s += it.disabled ? '*' : ' ';
    s += '>';
    s += it.text;
    // An item's own width overrides the list's: with width 8, "Open" gets four trailing blanks.
    const std::size_t w = it.width != 0 ? it.width : width;
    if (it.text.size() < w) s.append(w - it.text.size(), ' ');
  }
  return s;
}

std::string menuBar(std::span<const MenuGroup> groups) {
  std::string s;
  for (const MenuGroup& g : groups) {
    s += '[';
    s += g.title;
    s += ']';
    s += g.items;
  }
  return s;
}

}  // namespace zk
