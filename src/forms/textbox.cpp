/*
 * Turns a TextBox into an openwindow call plus its title, text lines and footer; textBoxKey builds
 * on openTextBox to show the box, take one key and close the window again.
 */
#include "forms/textbox.h"

#include "forms/prompts.h"
#include "screenkit/windows.h"

namespace zk {

void openTextBox(Kit& kit, const TextBox& box) {
  const WindowShape& w = box.window;
  openwindow(kit, w.top, w.left, w.height, w.width, w.colour, w.frame, w.shadow);
  if (!box.title.empty()) wtitle(kit, 2, box.title, box.titleColour);
  for (const auto& line : box.lines) {
    if (line.text.empty()) continue;
    if (line.column == 0) {
      wcenter(kit, line.row, line.text);
    } else {
      wprint(kit, line.row, line.column, line.text);
    }
  }
  if (!box.footer.empty()) wtitle(kit, 5, box.footer, box.titleColour);
}

int textBoxKey(Kit& kit, const TextBox& box, std::optional<int> helpTopic) {
  openTextBox(kit, box);
  waitkey(kit);
  // The key waitkey took is classified here, before closewindow, so help or abort happens with the
  // box still drawn.
  const int k = helpTopic ? helpOrAbort(kit, *helpTopic) : commandKey(kit);
  closewindow(kit);
  return k;
}

}  // namespace zk
