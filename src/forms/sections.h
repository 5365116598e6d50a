// What the shell records between menu choices, by name: the program part,
// its mode, and the kind of data file each part and mode works on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

// The program parts of "Auswahl Programmteil", in the order of its items.
enum class Section : int16_t { none, tips, gear, training, tours };

// What "Ausführen" does in the training part.
enum class TrainMode : int16_t { none, enter, evaluate, statistics, correct };

// What "Ausführen" does in the tour part.
enum class TourMode : int16_t { none, enter, search, blankForm, checklist, correct };

namespace detail {
struct DataFiles {
  Section section;
  std::optional<TourMode> tourmode;  // nothing: every mode of the part
  std::string_view ext;
};
// The data files of the parts; the first row that fits part and mode wins.
inline constexpr DataFiles dataFiles[] = {
    {Section::training, std::nullopt, ".tra"},
    {Section::tours, TourMode::checklist, ".lst"},
    {Section::tours, std::nullopt, ".tou"},
};
}  // namespace detail

// The extension of the data files a part works on in a mode (".tra",
// ".tou" or ".lst"): what "Datei laden" lists, what "Datei speichern" adds
// to the name and what "Ausführen" expects loaded. Empty for a part without
// data files.
constexpr std::string_view dataExt(Section section, TourMode tourmode) {
  for (const auto& d : detail::dataFiles) {
    if (d.section == section && (!d.tourmode || *d.tourmode == tourmode)) return d.ext;
  }
  return {};
}

// "*" and the extension: the mask "Datei laden" lists; empty for no extension.
std::string dataMask(std::string_view ext);

// Whether a name as the file list gives it (in capitals, "TOUR1   .TOU")
// ends in the extension's letters.
bool listedAs(std::string_view listed, std::string_view ext);

}  // namespace zk
