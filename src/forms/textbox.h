// Framed windows of a few fixed text lines: the notices, questions and
// information boxes of the program all take this one shape.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "screenkit/kit.h"

namespace zk {

// A line of a text box on window row `row`: centred, or from window column
// `column` when one is given. An empty text is left out.
struct BoxLine {
  int row = 0;
  std::string_view text = {};
  int column = 0;  // 0: centred
};

// The arguments of openwindow: position, size, colour, frame style, shadow.
struct WindowShape {
  int top = 0, left = 0, height = 0, width = 0;
  int colour = 32, frame = 4, shadow = 0;
};

// A window with its title centred in the top frame line and its footer in
// the bottom one, both in titleColour (each left out when empty).
struct TextBox {
  WindowShape window = {};
  std::string_view title = {};
  int titleColour = 52;
  std::vector<BoxLine> lines = {};
  std::string_view footer = {};
};

// Opens the box and writes its title, lines and footer; the caller closes it.
void openTextBox(Kit& kit, const TextBox& box);
// Opens the box, waits for one key (keys typed ahead are discarded) and
// closes it again. With a help topic, F1 shows that topic and F10 aborts
// while the box is still up. Returns the key as commandKey reports it.
int textBoxKey(Kit& kit, const TextBox& box, std::optional<int> helpTopic = std::nullopt);

}  // namespace zk
