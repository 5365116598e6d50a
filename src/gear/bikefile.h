// The bike file ZIRKANO.RAD in the current folder: the user's bikes, one
// record of eight fields each in the data-file syntax: name, wheel size in
// inches, roll-out in mm (0 for whole inches), ETRTO size of a listed tyre,
// cadence, crank length in mm, chainring teeth and sprocket teeth (each a
// list separated by blanks).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gear/gear.h"
#include "platform/disk.h"
#include "screenkit/kit.h"

namespace zk {

inline constexpr std::string_view bikeFile = "ZIRKANO.RAD";
inline constexpr int bikeFields = 8;
inline constexpr std::size_t bikeNameWidth = 20;

// A bike's fields, and the bike back from them: a field that holds no
// value the forms could have had is error 2, more teeth than the arrays hold
// error 9.
std::vector<std::string> bikeRecord(const GearSet& set);
GearSet bikeFromRecord(std::span<const std::string_view> fields);

// Every bike of the file in its order; none when there is no file.
std::vector<GearSet> readBikes(const Disk& disk);
// Appends the bike, or replaces the one of the same name (capitals and
// small letters alike) in one step; true when it replaced one. The file is
// locked meanwhile (error 77 when another program keeps it).
bool saveBike(const Disk& disk, const GearSet& set);

// F9 on the table screen: asks for the bike's name and saves it.
void saveBikeDialog(Kit& kit, GearSet& set);
// The list of saved bikes to choose one from; nothing after ESC, or when no
// bike is saved (a notice says so). status is the line to put back after
// the help.
std::optional<GearSet> chooseBike(Kit& kit, std::string_view title, std::string_view status);

}  // namespace zk
