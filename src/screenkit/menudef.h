// Menus as data: the items of a pop-up list or of a bar's pull-downs, with
// their hot keys and widths, and the definition strings menu and popmenu
// run, built from them. Adding an item to a menu is adding a line.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct MenuItem {
  char hot;               // hot key; '-' makes the item a separator line
  std::string_view text;  // blanks pad it to the width of its list
  bool disabled = false;
  std::size_t width = 0;  // the item's own width, where it differs from its list's
};

// An item and what choosing it means to the program.
template <class Value>
struct MenuChoice {
  MenuItem item;
  Value value;
};

// A bar group: its title and its item list (empty: the group is the choice).
struct MenuGroup {
  std::string_view title;
  std::string items;
};

// The definition of an item list: each item as "<", hot key, state, ">"
// and its text padded to width (a longer text is kept whole).
std::string menuList(std::span<const MenuItem> items, std::size_t width);

template <class Value, std::size_t N>
std::string menuList(const MenuChoice<Value> (&choices)[N], std::size_t width) {
  std::vector<MenuItem> items;
  items.reserve(N);
  for (const auto& c : choices) items.push_back(c.item);
  return menuList(items, width);
}

// The definition of a bar: each group as "[" title "]" and its items.
std::string menuBar(std::span<const MenuGroup> groups);

// What item n (from 1, as menuitem reports it) means; nothing outside the list.
template <class Value, std::size_t N>
std::optional<Value> chosen(const MenuChoice<Value> (&choices)[N], int n) {
  if (n < 1 || static_cast<std::size_t>(n) > N) return std::nullopt;
  return choices[n - 1].value;
}

}  // namespace zk
