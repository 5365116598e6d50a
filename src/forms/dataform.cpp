/*
 * Opens stored records of the data files in their section forms. formPass runs one editing pass.
 * misfit decides whether stored fields can be shown without loss. correctInForm calls misfit
 * first, then runs formPass until ESC and asks whether to save; it returns the whole edited record
 * only when some field differs by more than blanks.
 */
#include "forms/dataform.h"

#include <algorithm>

#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/windows.h"

namespace zk {

int formPass(Kit& kit, int& field, std::span<const FieldPos> form, std::span<std::string> values) {
  fieldkeys(kit, exits::helpAbortEsc);
  editfields(kit, field, form, values, 32);
  for (std::size_t i = 0; i < values.size() && i < form.size(); ++i) {
    // Only shorter values are padded; a value already wider than its mask keeps its length.
    if (values[i].size() < form[i].mask.size()) values[i].resize(form[i].mask.size(), ' ');
  }
  const int key = helpOrAbort(kit, topics::entering);
  // The help ends on the main status line, so the form's own line is written again.
  if (key == scan::f1) showStatus(kit, texts::editstatus);
  return key;
}

std::optional<std::string> misfit(std::span<const std::string> fields, std::span<const FieldPos> form) {
  for (std::size_t i = 0; i < fields.size() && i < form.size(); ++i) {
    const std::string number = "Feld " + std::to_string(i + 1);
    const std::string_view text = fields[i];
    // The checks stop at the first field that fails and name only that one, numbered from 1, e.g.
    // "Feld 3 enthält Anführungszeichen".
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; })) {
      return number + std::string(" enthält Steuerzeichen"_cp);
    }
    if (text.find('"') != std::string_view::npos) return number + std::string(" enthält Anführungszeichen"_cp);
    if (trimRight(text).size() > form[i].mask.size()) return number + std::string(" ist länger als im Formular"_cp);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> correctInForm(Kit& kit, const std::vector<std::string>& fields,
                                                      const RecordForm& form, std::string_view heading) {
  if (const auto why = misfit(fields, form.fields)) {
    notice(kit, *why, "Der Datensatz wird nicht geöffnet,"_cp, "Löschen geht mit Entf."_cp);
    return std::nullopt;
  }
  showStatus(kit, texts::editstatus);
  std::vector<std::string> edited = fields;
  form.draw(heading);
  int field = 1;
  // Only ESC ends the editing; F1 or F10 starts another pass at the field the cursor left.
  while (formPass(kit, field, form.fields, edited) != chr::esc) {
  }
  const bool save = askYesNo(kit, 30, "Änderung speichern (j/n)"_cp) == 1;
  showStatus(kit, texts::mainstatus);
  if (!save) return std::nullopt;
  bool changed = false;
  for (std::size_t i = 0; i < edited.size(); ++i) {
    // Stored "Bonn" comes back from formPass as "Bonn    " and is equal once trimmed, so its
    // stored bytes are kept and it does not count as a change.
    if (trimBlanks(edited[i]) == trimBlanks(fields[i])) {
      edited[i] = fields[i];
    } else {
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return edited;
}

}  // namespace zk
