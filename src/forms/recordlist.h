// The list of a data file's records, to correct or delete one: a line per
// record in the order of the file, the bar on the last one. ENTER opens the
// record in its section's input form, Entf deletes it, F3 searches for a
// text.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dataform.h"
#include "screenkit/kit.h"

namespace zk {

// How a section shows its records.
struct RecordLook {
  std::string_view frameTitle;
  std::string_view heads;  // over the lines
  // The line of a record, at most 76 columns (cut when longer).
  std::function<std::string(std::span<const std::string_view> fields)> line;
  RecordForm form;
};

// What the list asks of the data file.
struct RecordListActions {
  std::function<std::size_t()> size;
  // The lines of the records from first on, up to n of them.
  std::function<std::vector<std::string>(std::size_t first, std::size_t n)> lines;
  std::function<std::optional<std::size_t>(std::size_t after, std::string_view term)> find;
  // ENTER on record i; the heading names the record for the form.
  std::function<void(std::size_t i, std::string_view heading)> correct;
  // Entf on record i, after "j" to "Datensatz löschen (j/n)".
  std::function<void(std::size_t i)> remove;
};

// The list until ESC; F1 shows the help on correcting, F10 aborts. A file
// without records, or without any left, is message 1.
void recordlist(Kit& kit, std::string_view filename, const RecordLook& look, const RecordListActions& actions);

// The notice that another program changed the file since it was read, so
// nothing was written.
void changedMeanwhile(Kit& kit);

// The list over a data file read for correcting (datafile's RecordFile):
// a record opened, corrected and saved replaces the stored one; a record
// deleted goes; a change by another program meanwhile is refused with a
// notice. Either way the list shows the file as it is then.
template <class File>
void correctRecords(Kit& kit, std::string_view filename, File& file, const RecordLook& look) {
  const auto settle = [&](auto outcome) {
    if (outcome != File::Outcome::done) changedMeanwhile(kit);
  };
  recordlist(kit, filename, look,
             {.size = [&] { return file.size(); },
              .lines =
                  [&](std::size_t first, std::size_t n) {
                    std::vector<std::string> lines;
                    file.forEach(first, n, [&](std::size_t, std::span<const std::string_view> fields) {
                      lines.push_back(look.line(fields));
                      return true;
                    });
                    return lines;
                  },
              .find = [&](std::size_t after, std::string_view term) { return file.find(after, term); },
              .correct =
                  [&](std::size_t i, std::string_view heading) {
                    const auto old = file.record(i);
                    if (const auto fields = correctInForm(kit, old.fields, look.form, heading)) {
                      settle(file.replace(old, *fields));
                    }
                  },
              .remove = [&](std::size_t i) { settle(file.remove(file.record(i))); }});
}

}  // namespace zk
