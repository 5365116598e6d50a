// The input forms of the data files: one pass through a form, and a stored
// record opened in its form for a correction.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screenkit/editor.h"
#include "screenkit/kit.h"

namespace zk {

// One pass through a form: the fields edited from `field` on until ESC, F1 or
// F10 ends it; every field comes back as wide as its mask, also one the
// cursor never entered, so a record looks the same whichever fields were
// visited. F1 shows the help on entering (and the form's status line again),
// F10 aborts. Returns the key that ended it.
int formPass(Kit& kit, int& field, std::span<const FieldPos> form, std::span<std::string> values);

// A section's input form, for a correction: its fields, and how it is drawn
// with a heading of the correction's own.
struct RecordForm {
  std::span<const FieldPos> fields;
  std::function<void(std::string_view heading)> draw;
};

// Why fields cannot be shown in the form unchanged: a field longer than its
// mask (blanks at its end aside) would be cut, and control bytes or a double
// quote would not come back as they are. Nothing when they can.
std::optional<std::string> misfit(std::span<const std::string> fields, std::span<const FieldPos> form);

// A stored record in its form, from field 1 on, until ESC; then "Änderung
// speichern (j/n)". After "j" the fields as corrected, where a field whose
// text the user left as it was (blanks at its ends aside) keeps its stored
// text; nothing after any other answer, when nothing was changed, or when
// the record does not fit the form (a notice says why).
std::optional<std::vector<std::string>> correctInForm(Kit& kit, const std::vector<std::string>& fields,
                                                      const RecordForm& form, std::string_view heading);

}  // namespace zk
