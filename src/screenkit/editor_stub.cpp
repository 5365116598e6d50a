// Placeholder until the editor module lands.
#include "screenkit/editor.h"

namespace zk {
// Text comes back exactly as long as the mask, as the header promises: resize pads with blanks or
// cuts, so mask "###" turns "12345" into "123".
void lineedit(Kit&, int, int, std::string_view mask, std::string& text, int) { text.resize(mask.size(), ' '); }
void editfields(Kit&, int&, std::span<const FieldPos>, std::span<std::string>, int) {}
void fieldkeys(Kit&, std::span<const uint8_t>) {}
void inputbox(Kit&, int, int, std::string_view, std::string&) {}
uint8_t capital(uint8_t c) { return c; }
}  // namespace zk
